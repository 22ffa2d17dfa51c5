#include "platform/host/DesktopHost.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Layout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"  // before Controls.h, which uses Graphic
#include "platform/ui/Notice.h"

namespace plat {
namespace {

Button* FindButton(SceneObject& root, std::string_view path) {
    SceneObject* object = root.Find(path);
    return object ? object->GetComponent<Button>() : nullptr;
}

}  // namespace

// The overlays' buttons hold a plain pointer to this host and their roots survive scene loads, so
// they have to be taken down together with the host.
DesktopHost::~DesktopHost() {
    CloseVideoOverlay();
    CloseQuitConfirm();
    if (SceneObject* tip = tip_.Get(); tip && Engine::Exists()) SceneObject::Destroy(tip);
}

std::string DesktopHost::CallString(std::string_view method) {
    if (method == "getChannel") return settings_.channel;
    if (method == "getRuanZhu") return settings_.rightsHolder;
    // An unknown name still gets an ordinary value, here an empty string, false from CallBool and
    // 0 from CallInt, so only the log tells it from a real answer.
    Log::Warning("Host: no text method '" + std::string(method) + "'");
    return {};
}

bool DesktopHost::CallBool(std::string_view method) {
    if (method == "getReward") return settings_.reward;
    Log::Warning("Host: no flag method '" + std::string(method) + "'");
    return false;
}

int DesktopHost::CallInt(std::string_view method) {
    if (method == "getAge") return settings_.age;
    Log::Warning("Host: no number method '" + std::string(method) + "'");
    return 0;
}

void DesktopHost::Call(std::string_view method, std::vector<HostArg> args) {
    // Built before the branches because each of them logs it.
    const std::string described = DescribeHostCall(method, args);
    if (method == "openVideo") {
        Log::Info("Host: " + described);
        // Granted at once when no stand-in is wanted or it cannot be shown: the player loses nothing.
        if (!settings_.simulateVideos || !ShowVideoOverlay()) ReportRewardSuccess();
    } else if (method == "exit") {
        // A phone's back or power button goes through the system's own question; here the host asks.
        Log::Info("Host: " + described);
        AskToQuit();
    } else if (method == "showTip") {
        Log::Info("Host: " + described);
        // The tip's text must be the first argument and a string; std::get would throw on another
        // type, so such a call ends with the log line.
        if (!args.empty() && std::holds_alternative<std::string>(args.front()))
            ShowTip(std::get<std::string>(args.front()));
    } else if (method == "changeState" || method == "moreGame" || method == "clickYS" ||
               method == "openDialog") {
        // A phone's host shows these; on the desktop the log is where they become visible.
        Log::Info("Host: " + described);
    } else {
        Log::Warning("Host: no method '" + std::string(method) + "' for " + described);
    }
}

// The overlay goes first: if the reward makes the game ask for another video at once,
// ShowVideoOverlay must not find the finished one and take it for the new one.
void DesktopHost::FinishVideo() {
    CloseVideoOverlay();
    ReportRewardSuccess();
}

void DesktopHost::SkipVideo() {
    CloseVideoOverlay();
}

void DesktopHost::ShowTip(const std::string& text) {
    // The handle is kept for the destructor alone; a tip that could not be shown leaves the
    // earlier handle in place.
    if (Notice* tip = Notice::Show(settings_.tipLayout, kTipLabel, text)) tip_ = &tip->GameObject();
}

bool DesktopHost::ShowVideoOverlay() {
    if (overlay_) return true;  // one video at a time; the game's latest request is the one rewarded
    overlay_ = ShowChoice(
        settings_.videoLayout, kOverlayName, kFinishButton, kSkipButton, [this] { FinishVideo(); },
        [this] { SkipVideo(); }, "the video is granted at once");
    // A null root becomes false here, which makes Call report the reward itself.
    return static_cast<bool>(overlay_);
}

void DesktopHost::CloseVideoOverlay() {
    // The handle yields null once the overlay is gone, and nothing is destroyed after the engine
    // has ended, so closing twice or late does nothing.
    if (SceneObject* overlay = overlay_.Get(); overlay && Engine::Exists()) SceneObject::Destroy(overlay);
    // VideoShowing turns false here, without waiting for the object to be gone.
    overlay_.Reset();
}

void DesktopHost::AskToQuit() {
    // A second request while the question is open changes nothing; the player still answers the
    // first.
    if (quitConfirm_) return;
    quitConfirm_ = ShowChoice(
        settings_.quitLayout, kQuitName, kQuitYesButton, kQuitNoButton,
        [this] {
            // Closed before the handler runs, so if the handler leaves the game running, the next
            // request can ask again.
            CloseQuitConfirm();
            if (onExit_) onExit_();
        },
        [this] { CloseQuitConfirm(); }, "the game quits without asking");
    if (!quitConfirm_ && onExit_) onExit_();
}

void DesktopHost::CloseQuitConfirm() {
    if (SceneObject* confirm = quitConfirm_.Get(); confirm && Engine::Exists()) SceneObject::Destroy(confirm);
    quitConfirm_.Reset();
}

SceneObject* DesktopHost::ShowChoice(const std::string& layout, const char* name, const char* yesPath,
                                     const char* noPath, std::function<void()> onYes,
                                     std::function<void()> onNo, const char* otherwise) {
    if (!Engine::Exists()) {
        Log::Warning(std::string("Host: '") + name + "' was asked for before the game runs; " + otherwise);
        return nullptr;
    }
    SceneObject* root = Layout::Instantiate(layout);
    if (!root) {
        Log::Error("Host: the layout '" + layout + "' is missing or broken; " + otherwise);
        return nullptr;
    }
    Button* yes = FindButton(*root, yesPath);
    Button* no = FindButton(*root, noPath);
    if (!yes || !no) {
        Log::Error("Host: the layout '" + layout + "' needs buttons at '" + yesPath + "' and '" + noPath +
                   "'; " + otherwise);
        // Without both buttons the player could be stuck behind the overlay, so the half-usable
        // instance is removed and the caller falls back as if there were no layout.
        SceneObject::Destroy(root);
        return nullptr;
    }
    root->SetName(name);
    // A scene load while the player is deciding must not remove the overlay, or neither callback
    // would run.
    root->MarkSurviveLoads();
    yes->OnClick().Add(std::move(onYes));
    no->OnClick().Add(std::move(onNo));
    return root;
}

}  // namespace plat
