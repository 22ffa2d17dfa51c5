#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The long-lived receiver on which the host reports finished rewarded videos. It keeps the callback of
// the latest video request and runs it once per report; a skipped or failed video reports nothing.
//
// With the developer keys on (field `devKeys`, or DOORBEAT_DEV_KEYS=1 in the environment when the node
// is made) the Delete key erases every saved value. It is off by default: on a desktop keyboard a single
// stray key press would wipe a player's progress.
class RewardNode : public plat::Component {
  public:
    static constexpr const char* kObjectName = "RewardNode";
    static constexpr const char* kDevKeysVariable = "DOORBEAT_DEV_KEYS";

    // The live node, else a new object that survives scene loads. Making it installs it as the channel
    // host's reward listener.
    static RewardNode& Instance();
    static RewardNode* Existing();

    // Replaces the kept callback and points the channel host's reports at the live node.
    static void KeepCallback(std::function<void()> callback);
    bool HasCallback() const { return static_cast<bool>(mCallback); }

    // The host: a rewarded video played to its end.
    void RewardSuccess();

    void Awake() override;
    void Update() override;

    bool devKeys = false;

    static void RegisterType();

  private:
    static inline plat::Handle<RewardNode> sInstance;
    std::function<void()> mCallback;
};
