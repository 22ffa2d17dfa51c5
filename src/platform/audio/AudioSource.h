#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace plat {

// Clips in layouts are written as their resource path.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static nlohmann::json ToJson(const std::shared_ptr<const AudioClip>& clip) {
        return clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr);
    }
    static std::string FromJson(const nlohmann::json& j, std::shared_ptr<const AudioClip>& clip);
};

// Plays a clip through the main mixer. Settings (clip, loop, volume) can be changed at any time; the
// play position can be read and set whether or not the source is playing (a position set while
// stopped is where the next Play starts). Disabling or destroying the source stops it.
class AudioSource : public Component {
  public:
    // Registers the type and its fields for layouts and the inspector.
    static void RegisterType();

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool Loop() const { return loop_; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    float Volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    bool Mute() const { return mute_; }
    // A muted source plays on in step, silent; it stays muted through Play, Stop and clip changes.
    void SetMute(bool mute);
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

    // Starts the clip from the position set while stopped (0 by default); restarts a playing source.
    void Play();
    // The same at an output sample of the audio clock (Mixer::NextSample and on); what played before
    // stops there.
    void PlayAt(std::int64_t outputSample);
    // Only a playing source pauses, and only a paused one resumes.
    void Pause();
    void Resume();
    void Stop();
    // Plays `clip` once over whatever the source plays, at the source's volume times `volumeScale`;
    // Stop ends these too.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    bool IsPlaying() const;
    bool IsPaused() const;
    double Time() const;
    void SetTime(double seconds);
    std::int64_t TimeSamples() const;
    // The clip frame the playing source reaches at an output sample if nothing changes it; empty when
    // it is not playing.
    std::optional<std::int64_t> TimeSamplesAt(std::int64_t outputSample) const;
    void SetTimeSamples(std::int64_t frame);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool HasVoice() const;

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool playOnEnable_ = false;
    VoiceId voice_ = 0;
    std::int64_t startFrame_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace plat
