/*
 * Wires a level button to its click and decides what the click does by comparing the button's
 * level number with the highest unlocked level in the prefs. An open level loads its scene; a
 * locked one ends in a tip or, when it is next in line, in a request for a rewarded video whose
 * callback raises the stored unlock. The lock picture is not told of that change: it is worked out
 * again from the store at every fixed step.
 */
#include "shell/LevelSelectBtn.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"
#include "shell/Localization.h"
#include "shell/Rewards.h"

namespace {

bool InChinese() {
    return LocalizationManager::GetInstance().Language() == LocalizationManager::chinese;
}

}  // namespace

int LevelSelectBtn::UnlockedLevel() {
    // The outer max lifts a stored zero or negative number to 1, which the default for a missing
    // key does not cover.
    return std::max(plat::Prefs::Get().GetInt(kUnlockKey, 1), 1);
}

void LevelSelectBtn::Start() {
    if (!lockImg) lockImg = GameObject().Find("Lock");
    if (!buttonNum) {
        if (plat::SceneObject* num = GameObject().Find("Num")) buttonNum = num->GetComponent<plat::Label>();
    }
    if (plat::Label* label = buttonNum.Get()) label->SetText(std::to_string(levelName));
    if (levelName == 1) {
        if (plat::SceneObject* lock = lockImg.Get()) lock->SetActive(false);
        // Only a value of zero or less is overwritten, so stored progress such as 7 stays.
        if (plat::Prefs::Get().GetInt(kUnlockKey) <= 0) plat::Prefs::Get().SetInt(kUnlockKey, 1);
    }
    if (auto* button = GetComponent<plat::Button>()) {
        plat::BindClick(*button, *this, [this] { LoadSelectScene(); });
    } else {
        plat::Log::Warning("LevelSelectBtn on '" + GameObject().Path() + "' has no Button");
    }
    ShowLock();
}

void LevelSelectBtn::FixedUpdate() {
    ShowLock();
}

void LevelSelectBtn::ShowLock() {
    // With 3 levels unlocked the lock shows on level 4 (3 < 4) and hides on level 3.
    if (plat::SceneObject* lock = lockImg.Get()) lock->SetActive(UnlockedLevel() < levelName);
}

void LevelSelectBtn::LoadSelectScene() {
    plat::Prefs& prefs = plat::Prefs::Get();
    const int unlocked = UnlockedLevel();
    if (unlocked >= levelName) {
        plat::Engine::Current().LoadScene(std::to_string(levelName));
        prefs.SetInt(kCurrentKey, levelName);
        return;
    }
    Constant& channelService = Constant::Instance();
    if (!RewardController::RewardsOffered()) {
        channelService.showTip(InChinese() ? "关卡还未解锁" : "Levels have not been unlocked");
        return;
    }
    // A video opens only the level right after the highest open one: with 3 unlocked, level 4
    // passes and level 5 gets the tip.
    if (levelName != unlocked + 1) {
        channelService.showTip(InChinese() ? "请先解锁之前的关卡" : "Please unlock the previous level first");
        return;
    }
    // The level is captured by value and `this` is not, so the callback does not depend on the
    // button still existing when the video ends.
    channelService.openVideo([level = levelName] {
        plat::Log::Info(kUnlockedLog);
        // The unlock only grows: a late report for a lower level keeps what is already open.
        plat::Prefs& store = plat::Prefs::Get();
        if (UnlockedLevel() < level) store.SetInt(kUnlockKey, level);
    });
}

void LevelSelectBtn::RegisterType() {
    plat::Registry::Get()
        .Register<LevelSelectBtn>("LevelSelectBtn")
        .Field("levelName", &LevelSelectBtn::levelName)
        .Field("lockImg", &LevelSelectBtn::lockImg)
        .Field("buttonNum", &LevelSelectBtn::buttonNum)
        .Operation("LoadSelectScene", &LevelSelectBtn::LoadSelectScene);
}
