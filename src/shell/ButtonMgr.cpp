/*
 * Runs a shell button whose behaviour is chosen by its btnName. Start binds the click, asks
 * Constant for the channel and settles visibility through IsShown; an age button then also picks
 * its badge picture. Later clicks go through Clicked, which passes most kinds on to Constant and
 * handles the language switch here. Visibility is decided once in Start, so a later change of
 * channel or reward switch does not show or hide the button.
 */
#include "shell/ButtonMgr.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/data/Resources.h"
#include "platform/host/ChannelHost.h"
#include "platform/ui/ClickBinding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "shell/Constant.h"
#include "shell/Localization.h"

// The reward button ignores the channel, and the other kinds ignore `reward`. For example, "oppo"
// shows MOREGAME, YINSI, KEFU, EXIT and AGE but not LANG, while "none" leaves just EXIT and AGE.
bool ButtonMgr::IsShown(BTN kind, std::string_view channel, bool reward) {
    switch (kind) {
        case BTN::REWARD:
            return reward;
        case BTN::MOREGAME:
            return channel == "oppo";
        case BTN::YINSI:
        case BTN::KEFU:
            return channel != "none" && channel != "overseas";
        case BTN::EXIT:
            return true;
        case BTN::AGE:
            return channel != "overseas";
        case BTN::LANG:
            return channel == "hw";
        case BTN::INSTALL:
        case BTN::NATIVEICON:
            return false;
    }
    // Reached when the field holds a number that BTN does not list, such as 1; such a button stays
    // hidden.
    return false;
}

void ButtonMgr::Awake() {
    btn = GetComponent<plat::Button>();
}

void ButtonMgr::Start() {
    if (plat::Button* button = btn.Get()) {
        plat::BindClick(*button, *this, [this] { Clicked(); });
    } else {
        plat::Log::Warning("ButtonMgr on '" + GameObject().Path() + "' has no Button");
    }
    Constant& channelService = Constant::Instance();
    const std::string channel = channelService.getChannel();
    // Only the reward button needs the reward switch; asking for it elsewhere would be a needless host call.
    const bool reward = btnName == BTN::REWARD && channelService.getReward();
    // Hidden first, so that every early return below leaves the button hidden.
    GameObject().SetActive(false);
    if (!IsShown(btnName, channel, reward)) return;
    // IsShown accepts EXIT on every channel, so the host has the last word on whether leaving is
    // possible.
    if (btnName == BTN::EXIT && !plat::ChannelHost::Get().CanExit()) return;
    GameObject().SetActive(true);
    if (btnName == BTN::AGE) ShowAge();
}

void ButtonMgr::ShowAge() {
    auto* picture = GetComponent<plat::Picture>();
    if (!picture) {
        plat::Log::Warning("ButtonMgr AGE on '" + GameObject().Path() + "' has no Picture for the age badge");
        return;
    }
    // If the channel gives 10 and the nearest picture is for 12, the loop tries 10, 11 and 12,
    // then warns and shows 12. An age above kHighestRating skips the loop, and the picture stays
    // as the layout set it.
    const int age = Constant::Instance().getAge();
    // An age between the ratings shows the next rating up: a badge may never claim a younger audience
    // than the channel gives.
    for (int rating = age; rating <= kHighestRating; ++rating) {
        std::string path = kAgePicture;
        path.replace(path.find("{0}"), 3, std::to_string(rating));
        if (plat::SpritePtr badge = plat::Resources::Get().LoadSprite(path)) {
            if (rating != age)
                plat::Log::Warning("ButtonMgr: no age badge for " + std::to_string(age) + "; showing " +
                                   path);
            picture->SetSprite(std::move(badge));
            return;
        }
    }
    plat::Log::Warning("ButtonMgr: no age badge picture for " + std::to_string(age) +
                       " or any rating above it");
}

void ButtonMgr::Clicked() {
    Constant& channelService = Constant::Instance();
    switch (btnName) {
        case BTN::REWARD:
            clickReward();
            break;
        case BTN::MOREGAME:
            channelService.moreGame();
            break;
        case BTN::YINSI:
            channelService.clickYS();
            break;
        case BTN::KEFU:
            channelService.clickKF();
            break;
        case BTN::EXIT:
            channelService.exit();
            break;
        case BTN::LANG:
            changeLang();
            break;
        case BTN::AGE:
        case BTN::INSTALL:
        case BTN::NATIVEICON:
            break;
    }
}

void ButtonMgr::clickReward() {
    Constant::Instance().openVideo([] { plat::Log::Info(kRewardLog); });
}

void ButtonMgr::changeLang() {
    const std::string stored = plat::Prefs::Get().GetString(LocalizationManager::kLanguageKey);
    // Anything stored other than the Chinese value leads to Chinese, so the first press from an
    // unknown value does not land on English.
    const std::string next =
        stored == LocalizationManager::chinese ? LocalizationManager::english : LocalizationManager::chinese;
    // The choice goes to the store as well as to the live manager, because the next press reads
    // the current language back from the store.
    plat::Prefs::Get().SetString(LocalizationManager::kLanguageKey, next);
    LocalizationManager::GetInstance().setLang(next);
}

void ButtonMgr::RegisterType() {
    plat::Registry::Get()
        .Register<ButtonMgr>("ButtonMgr")
        .Field("btnName", &ButtonMgr::btnName)
        .Field("btn", &ButtonMgr::btn)
        .Operation("clickReward", &ButtonMgr::clickReward)
        .Operation("changeLang", &ButtonMgr::changeLang);
}
