#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Picture;
}

namespace Beatloom {

class GameModel;
class ResSystem;

// The idle body of a stage role: the "Body" picture of the theme's default set, for the current colour.
class RoleBodyController : public plat::Component {
  public:
    plat::Handle<plat::Picture> mBodyImg;
    GameModel* mGameModel = nullptr;
    ResSystem* mResSystem = nullptr;

    // A set without pictures leaves the body without a picture.
    void UpdateView();
    void UpdateColor();

    void Awake() override;
    void Start() override;

    static void RegisterType();

  private:
    void ShowDefaultBody();
};

}  // namespace Beatloom
