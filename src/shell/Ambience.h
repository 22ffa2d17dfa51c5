#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class AudioClip;
class AudioSource;
}  // namespace plat

// A quiet loop under a screen where nothing else plays. A screen names its piece with an enabled
// Ambience; one player that survives scene loads keeps a piece going across screens that share it,
// changes it where the next screen names another, and fades it out where no enabled Ambience is left
// (a scene without one, or the panel that held it closed).
class Ambience : public plat::Component {
  public:
    std::shared_ptr<const plat::AudioClip> clip;
    float volume = 1;

    void OnEnable() override;
    void OnDisable() override;
    static int EnabledCount() { return enabledCount_; }
    static void RegisterType();

  private:
    static inline int enabledCount_ = 0;
};

// Plays what the enabled Ambience asks for, on an object of its own that survives scene loads.
class AmbiencePlayer : public plat::Component {
  public:
    static constexpr const char* kObjectName = "AmbiencePlayer";

    static AmbiencePlayer& Get();
    void Play(const std::shared_ptr<const plat::AudioClip>& clip, float volume);
    // The piece playing now; none when it stopped.
    const plat::AudioClip* Playing() const;

    void Awake() override;
    void Update() override;
    static void RegisterType();

  private:
    static inline plat::Handle<AmbiencePlayer> instance_;
    plat::Handle<plat::AudioSource> mSource;
};
