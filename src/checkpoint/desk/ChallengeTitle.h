#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace plat {
class Label;
}

// Tells a challenge day for one: its title and number on a wall plate all day, and on a banner for the
// first seconds of the day. On any other day both stay hidden.
class ChallengeTitle : public plat::Component {
  public:
    static constexpr float kBannerSeconds = 3.0f;

    plat::Handle<plat::SceneObject> plate;
    plat::Handle<plat::Label> plateText;
    plat::Handle<plat::SceneObject> banner;
    plat::Handle<plat::Label> bannerText;

    void Start() override;
    static void RegisterType();

  private:
    plat::Task HideBanner();
};
