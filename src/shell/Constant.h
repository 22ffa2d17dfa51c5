#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The one object through which the game talks to the channel service of the host activity.
//
// Three ways to answer:
// - Test mode (`isTest`, on unless the scene turns it off): nothing reaches the host; the getters give
//   the test answers ("none", no reward, age 18, no holder), `openVideo` rewards at once and `exit` quits.
// - On the phone platform, outside test mode: each operation calls the host method of its name and the
//   getters cache what the host answered. In this build the phone platform is a channel host being
//   present, and one always is: the phone's activity, the desktop host standing in for it on a
//   computer, or the test host of a test. So a Constant with test mode off always talks to
//   plat::ChannelHost::Get().
// - Off the phone (a build without any channel host) the getters would give their cached fields and the
//   actions nothing; no build of ours runs that way, so it is not carried here.
class Constant : public plat::Component {
  public:
    // The layout a missing instance is made from; it carries the authored settings (test mode,
    // customer-service address).
    static constexpr const char* kTemplate = "Shell/Constant";
    static constexpr const char* kObjectName = "Constant";

    // The process-wide instance: the live one, else the first one among the loaded objects, else a new
    // object made from kTemplate (or a plain one with the defaults when that layout is missing).
    static Constant& Instance();
    static Constant* Existing();

    // Test mode answers and the "quit" of `exit` in test mode run this; the app installs its own quit.
    static void SetQuitHandler(std::function<void()> quit);

    std::string getChannel();
    bool getReward();
    int getAge();
    std::string getRuanZhu();
    // Keeps only this callback and asks for a rewarded video; the callback runs on every report of a
    // finished video (RewardNode::RewardSuccess). Test mode runs it at once instead.
    void openVideo(std::function<void()> callback);
    void changeState(int code);
    void showTip(const std::string& text);
    void moreGame();
    void clickYS();
    void clickKF();
    void exit();

    void Awake() override;

    // --- settings and caches (registered fields)
    bool isTest = true;
    std::string sChannel = "xiaomi";
    bool bReward = true;
    int nAge = 8;
    // Shown by the customer-service dialog; authored in the layout, never in code.
    std::string serviceAddress;

    static void RegisterType();

  private:
    bool ReachesHost() const { return !isTest; }
    static inline plat::Handle<Constant> sInstance;
};

// Makes the shell's component types known to the registry: the channel bridge, localization and the
// start-up screens' widgets.
void RegisterShellTypes();
