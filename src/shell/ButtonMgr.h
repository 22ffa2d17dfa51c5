#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Button;
}

// The kinds of shell button.
enum class BTN {
    REWARD = 0,
    MOREGAME = 2,
    YINSI = 3,
    KEFU = 4,
    EXIT = 5,
    AGE = 6,
    LANG = 7,
    INSTALL = 8,
    NATIVEICON = 9
};

// A shell button whose kind decides, once at its first frame, whether it shows on this channel and what a
// click does: a rewarded video, more games, the privacy policy, customer service, exit, the age badge or
// the language switch.
class ButtonMgr : public plat::Component {
  public:
    static constexpr const char* kAgePicture = "My/Textrues/{0}";
    static constexpr int kHighestRating = 18;
    static constexpr const char* kRewardLog = "激励回调成功";

    // Whether a button of `kind` shows on `channel` when the channel's reward switch reads `reward`.
    static bool IsShown(BTN kind, std::string_view channel, bool reward);

    void clickReward();
    void changeLang();

    void Awake() override;
    void Start() override;
    static void RegisterType();

    BTN btnName = BTN::EXIT;
    plat::Handle<plat::Button> btn;

  private:
    void Clicked();
    void ShowAge();
};
