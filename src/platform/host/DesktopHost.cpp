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

DesktopHost::~DesktopHost() {
    CloseVideoOverlay();
    if (SceneObject* tip = tip_.Get(); tip && Engine::Exists()) SceneObject::Destroy(tip);
}

std::string DesktopHost::CallString(std::string_view method) {
    if (method == "getChannel") return settings_.channel;
    if (method == "getRuanZhu") return settings_.rightsHolder;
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
    const std::string described = DescribeHostCall(method, args);
    if (method == "openVideo") {
        Log::Info("Host: " + described);
        // Granted at once when no stand-in is wanted or it cannot be shown: the player loses nothing.
        if (!settings_.simulateVideos || !ShowVideoOverlay()) ReportRewardSuccess();
    } else if (method == "exit") {
        Log::Info("Host: " + described);
        if (onExit_) onExit_();
    } else if (method == "showTip") {
        Log::Info("Host: " + described);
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

void DesktopHost::FinishVideo() {
    CloseVideoOverlay();
    ReportRewardSuccess();
}

void DesktopHost::SkipVideo() {
    CloseVideoOverlay();
}

void DesktopHost::ShowTip(const std::string& text) {
    if (Notice* tip = Notice::Show(settings_.tipLayout, kTipLabel, text)) tip_ = &tip->GameObject();
}

bool DesktopHost::ShowVideoOverlay() {
    if (overlay_) return true;  // one video at a time; the game's latest request is the one rewarded
    if (!Engine::Exists()) {
        Log::Warning("Host: a rewarded video was asked for before the game runs; it is granted at once");
        return false;
    }
    SceneObject* root = Layout::Instantiate(settings_.videoLayout);
    if (!root) {
        Log::Error("Host: the rewarded video layout '" + settings_.videoLayout +
                   "' is missing or broken; the video is granted at once");
        return false;
    }
    Button* finish = FindButton(*root, kFinishButton);
    Button* skip = FindButton(*root, kSkipButton);
    if (!finish || !skip) {
        Log::Error("Host: the rewarded video layout '" + settings_.videoLayout + "' needs buttons at '" +
                   kFinishButton + "' and '" + kSkipButton + "'; the video is granted at once");
        SceneObject::Destroy(root);
        return false;
    }
    root->SetName(kOverlayName);
    root->MarkSurviveLoads();
    finish->OnClick().Add([this] { FinishVideo(); });
    skip->OnClick().Add([this] { SkipVideo(); });
    overlay_ = root;
    return true;
}

void DesktopHost::CloseVideoOverlay() {
    if (SceneObject* overlay = overlay_.Get(); overlay && Engine::Exists()) SceneObject::Destroy(overlay);
    overlay_.Reset();
}

}  // namespace plat
