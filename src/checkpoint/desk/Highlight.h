#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Animator;
class Picture;
}  // namespace plat

// A walkthrough marker on a desk element: lit while the walkthrough runs (step 0 or less), or only at
// its own step. It decides when its object is shown.
class Highlight : public plat::Component {
  public:
    int step = -1;
    plat::Handle<plat::Picture> image;
    plat::Handle<plat::Animator> animation;

    void OnEnable() override;
    static void RegisterType();
};
