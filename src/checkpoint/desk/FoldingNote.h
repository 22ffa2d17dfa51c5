#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// A note a rewarded video turned over. It opens hanging over the window, to be read; a tap folds it
// back to a tab where its offer was pinned, so the visitor shows again, and a tap on the tab opens it
// once more (the video is watched once a day, not once a look).
class FoldingNote : public plat::Component {
  public:
    plat::Handle<plat::SceneObject> note;
    plat::Handle<plat::SceneObject> tab;

    void OnEnable() override { Unfold(); }
    void Fold() { Show(false); }
    void Unfold() { Show(true); }
    static void RegisterType();

  private:
    void Show(bool open);
};
