#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/host/ChannelHost.h"

namespace plat {

class SceneObject;

// What the desktop host answers. The defaults are the channel service's test mode.
struct DesktopHostSettings {
    std::string channel = "none";
    bool reward = false;
    int age = 18;
    std::string rightsHolder = {};
    // A desktop player has no advertisement to watch, so a rewarded video is granted at once. Set,
    // a stand-in video (the layout `videoLayout`) is shown instead, to try the phone's flow.
    bool simulateVideos = false;
    std::string videoLayout = "Shell/RewardVideo";
    // A phone's host shows a tip as a short toast; the desktop shows the layout `tipLayout` (its label
    // at kTipLabel) the same way.
    std::string tipLayout = "Shell/HostTip";
    // Asked before the game quits (its two buttons at kQuitYesButton and kQuitNoButton).
    std::string quitLayout = "Shell/QuitConfirm";
    // Off where the window cannot be closed by the game (a browser page).
    bool canExit = true;
};

// The channel service on a desktop: answers from its settings, logs the calls that would reach a phone's
// host, and grants rewarded videos at once or shows a stand-in the player finishes or skips.
class DesktopHost : public ChannelHost {
  public:
    // The stand-in's root and its two buttons (paths below the root).
    static constexpr const char* kOverlayName = "RewardVideoOverlay";
    static constexpr const char* kFinishButton = "Dim/Panel/Finish";
    static constexpr const char* kSkipButton = "Dim/Panel/Skip";
    // The toast's root and its label (a path below the root); how long it shows is the layout's Notice.
    static constexpr const char* kTipName = "HostTip";
    static constexpr const char* kTipLabel = "Plate/Text";
    static constexpr const char* kQuitName = "QuitConfirm";
    static constexpr const char* kQuitYesButton = "Dim/Panel/Yes";
    static constexpr const char* kQuitNoButton = "Dim/Panel/No";

    explicit DesktopHost(DesktopHostSettings settings = {}) : settings_(std::move(settings)) {}
    ~DesktopHost() override;

    const DesktopHostSettings& Settings() const { return settings_; }
    void SetSettings(DesktopHostSettings settings) { settings_ = std::move(settings); }
    // Runs once the player has said yes to the game's request to quit; without one it is only logged.
    void SetExitHandler(std::function<void()> onExit) { onExit_ = std::move(onExit); }

    bool CanExit() const override { return settings_.canExit; }
    std::string CallString(std::string_view method) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    void Call(std::string_view method, std::vector<HostArg> args = {}) override;

    bool VideoShowing() const { return static_cast<bool>(overlay_); }
    bool QuitConfirmShowing() const { return static_cast<bool>(quitConfirm_); }
    // The player watched the video to its end: the overlay closes and the game hears of the reward.
    void FinishVideo();
    // The player skipped it: the overlay closes and nothing is reported.
    void SkipVideo();

  private:
    void ShowTip(const std::string& text);
    // False (and logged) when the stand-in cannot be built.
    bool ShowVideoOverlay();
    void CloseVideoOverlay();
    // The game's quit asks the player first; a layout that cannot be shown quits at once.
    void AskToQuit();
    void CloseQuitConfirm();
    // A survive-loads overlay from `layout` with a yes and a no button; none (logged, ending with
    // `otherwise`) when it cannot be built.
    SceneObject* ShowChoice(const std::string& layout, const char* name, const char* yesPath,
                            const char* noPath, std::function<void()> onYes, std::function<void()> onNo,
                            const char* otherwise);

    DesktopHostSettings settings_;
    std::function<void()> onExit_;
    Handle<SceneObject> overlay_;
    Handle<SceneObject> tip_;
    Handle<SceneObject> quitConfirm_;
};

}  // namespace plat
