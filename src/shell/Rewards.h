#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Button;
class SceneObject;
}  // namespace plat

// A cooldown for reward buttons: a click on any of `btns` hides the reward offer `RewardProps` for 30
// seconds of game time. A click during the cooldown changes nothing.
class GameReward : public plat::Component {
  public:
    static constexpr float kCooldownSeconds = 30;

    void Start() override;
    void Update() override;
    static void RegisterType();

    std::vector<plat::Handle<plat::Button>> btns;
    float time = 0;
    bool isShow = false;
    plat::Handle<plat::SceneObject> RewardProps;

  private:
    void StartCooldown();
};

// Holds the channel's reward switch for the run. The newest one is the instance and survives scene loads;
// it replaces an older one, so returning to a screen that holds one never piles copies up.
class RewardController : public plat::Component {
  public:
    static RewardController* Instance() { return sInstance.Get(); }
    // The instance's switch; off (with a warning) when no RewardController exists.
    static bool RewardsOffered();

    void Awake() override;
    void Start() override;
    static void RegisterType();

    bool isReward = false;

  private:
    static inline plat::Handle<RewardController> sInstance;
};
