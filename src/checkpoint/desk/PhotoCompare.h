#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Picture;
}

// A paper's photo shown large beside the floor register's photo of the neighbour the visitor claims to
// be, so that a tell of a few pixels on the desk can be seen. A tap on the ID card's or the request's
// photo opens it, a tap anywhere closes it; it sends no screen code, being part of the paper's view.
class PhotoCompare : public plat::Component {
  public:
    plat::Handle<plat::Picture> idPhoto;
    plat::Handle<plat::Picture> requestPhoto;
    plat::Handle<plat::SceneObject> view;
    plat::Handle<plat::Picture> paperPhoto;
    plat::Handle<plat::Picture> registerPhoto;

    void Awake() override;
    void Start() override;
    // Opens the view with the picture of `from` beside the register's photo of the current visitor's
    // neighbour; nothing happens while no visitor is at the window.
    void Open(const plat::Picture& from);
    void Close();
    static void RegisterType();
};
