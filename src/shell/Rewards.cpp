/*
 * Runs the cooldown that hides a reward offer after a click, and keeps the reward switch that
 * RewardsOffered reads. The two components share no state. GameReward counts time in Update while
 * `isShow` is set; RewardController becomes the instance in Awake and reads the channel's setting
 * in Start, so until then the switch holds its field's value.
 */
#include "shell/Rewards.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "shell/Constant.h"

void GameReward::Start() {
    for (const plat::Handle<plat::Button>& handle : btns) {
        if (plat::Button* button = handle.Get()) plat::BindClick(*button, *this, [this] { StartCooldown(); });
    }
}

void GameReward::StartCooldown() {
    // Despite its name, the flag is true while the offer is hidden and the cooldown runs.
    isShow = true;
    if (plat::SceneObject* offer = RewardProps.Get()) offer->SetActive(false);
}

void GameReward::Update() {
    if (!isShow) return;
    time += plat::Time::Delta();
    if (time < kCooldownSeconds) return;
    isShow = false;
    if (plat::SceneObject* offer = RewardProps.Get()) offer->SetActive(true);
    // Cleared here and not in StartCooldown, so a click halfway through does not prolong the wait.
    time = 0;
}

void GameReward::RegisterType() {
    plat::Registry::Get()
        .Register<GameReward>("GameReward")
        .Field("btns", &GameReward::btns)
        .Field("time", &GameReward::time)
        .Field("isShow", &GameReward::isShow)
        .Field("RewardProps", &GameReward::RewardProps);
}

bool RewardController::RewardsOffered() {
    if (RewardController* controller = sInstance.Get()) return controller->isReward;
    plat::Log::Warning("RewardController: none exists; rewarded unlocks are not offered");
    return false;
}

void RewardController::Awake() {
    // The older controller must be dealt with before the handle is overwritten below, and its
    // whole object goes, not just the component.
    if (RewardController* older = sInstance.Get(); older && older != this)
        plat::SceneObject::Destroy(&older->GameObject());
    sInstance = this;
    GameObject().MarkSurviveLoads();
}

void RewardController::Start() {
    isReward = Constant::Instance().getReward();
}

void RewardController::RegisterType() {
    plat::Registry::Get()
        .Register<RewardController>("RewardController")
        .Field("isReward", &RewardController::isReward);
}
