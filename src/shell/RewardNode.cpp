#include "shell/RewardNode.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/KnownInstance.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Prefs.h"
#include "platform/host/ChannelHost.h"
#include "platform/ui/Input.h"

namespace {

bool DevKeysFromEnvironment() {
    const char* value = std::getenv(RewardNode::kDevKeysVariable);
    return value && std::string_view(value) == "1";
}

}  // namespace

RewardNode* RewardNode::Existing() {
    return plat::FindKnown(sInstance);
}

RewardNode& RewardNode::Instance() {
    if (RewardNode* existing = Existing()) return *existing;
    return plat::CreateKept(sInstance, kObjectName);
}

void RewardNode::KeepCallback(std::function<void()> callback) {
    Instance().mCallback = std::move(callback);
    // Installed with every request: the host in use may have been replaced since the last one. The
    // host reports to whichever node is live when the video ends.
    plat::ChannelHost::Get().SetRewardListener([] {
        if (RewardNode* node = Existing()) {
            node->RewardSuccess();
        } else {
            plat::Log::Warning("RewardNode: a finished video was reported, but no receiver is alive");
        }
    });
}

void RewardNode::Awake() {
    if (!sInstance) sInstance = this;
    if (DevKeysFromEnvironment()) devKeys = true;
}

void RewardNode::RewardSuccess() {
    // Copied: the callback may ask for the next video, which replaces the kept one.
    auto callback = mCallback;
    if (callback) callback();
}

void RewardNode::Update() {
    if (devKeys && plat::Input::GetKeyDown("Delete")) {
        plat::Log::Warning("RewardNode: Delete pressed with developer keys on; every saved value is erased");
        plat::Prefs::Get().DeleteAll();
    }
}

void RewardNode::RegisterType() {
    plat::Registry::Get()
        .Register<RewardNode>("RewardNode")
        .Field("devKeys", &RewardNode::devKeys)
        .ReadOnly("hasCallback", [](const RewardNode& node) { return node.HasCallback(); })
        .Operation("RewardSuccess", &RewardNode::RewardSuccess);
}
