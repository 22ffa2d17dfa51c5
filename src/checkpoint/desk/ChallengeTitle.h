#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Label;
}

// Tells a challenge night for one: its title and number on a wall plate all night, and on a banner for
// the first seconds; and the night's story on a note over the window, which folds away to a tab. On any
// other day all of it stays hidden.
class ChallengeTitle : public plat::Component {
  public:
    static constexpr float kBannerSeconds = 3.0f;

    plat::Handle<plat::SceneObject> plate;
    plat::Handle<plat::Label> plateText;
    plat::Handle<plat::SceneObject> banner;
    plat::Handle<plat::Label> bannerText;
    plat::Handle<plat::SceneObject> story;
    plat::Handle<plat::Label> storyText;

    void Start() override;
    static void RegisterType();

  private:
    plat::Task HideBanner();
};
