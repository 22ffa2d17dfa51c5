/*
 * Drives one main voice and a list of overlapping one-shot voices in the main mixer, and registers
 * the source's settings for layouts. The source holds only voice ids; whether a voice plays, is
 * paused or how far it has got is asked of the mixer each time. While there is no voice,
 * startFrame_ stands in for the position, and PlayAt hands it over and resets it. Changing the
 * clip, disabling and destroying all end the sound through Stop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace plat {

// Returns an empty string on success, otherwise the error text. A wrong JSON type leaves the clip
// as it was, while a failed load sets it to null.
std::string FieldCodec<std::shared_ptr<const AudioClip>>::FromJson(const nlohmann::json& j,
                                                                   std::shared_ptr<const AudioClip>& clip) {
    if (j.is_null()) {
        clip = nullptr;
        return {};
    }
    if (!j.is_string()) return JsonTypeError(j, "a sound path");
    clip = AudioClip::Load(j.get<std::string>());
    return clip ? std::string() : "sound \"" + j.get<std::string>() + "\" could not be loaded";
}

void AudioSource::RegisterType() {
    Registry::Get()
        .Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop_)
        .Field("volume", &AudioSource::volume_)
        .Field("mute", &AudioSource::mute_)
        .Field("playOnEnable", &AudioSource::playOnEnable_)
        .ReadOnly("isPlaying", [](const AudioSource& s) { return s.IsPlaying(); })
        .ReadOnly("timeSamples", [](const AudioSource& s) { return s.TimeSamples(); });
}

bool AudioSource::HasVoice() const {
    // voice_ keeps its id after a clip runs out, so a nonzero id proves nothing. A paused voice
    // counts too, since its position is still read from the mixer.
    const Mixer& mixer = Mixer::Main();
    return mixer.IsPlaying(voice_) || mixer.IsVoicePaused(voice_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so a value that is not finite becomes 0; even infinity
    // gives silence, not 1.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Mixer::Main().SetVolume(voice_, volume_);
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    Mixer& mixer = Mixer::Main();
    mixer.SetMuted(voice_, mute_);
    for (VoiceId shot : oneShots_) mixer.SetMuted(shot, mute_);
}

void AudioSource::Play() {
    PlayAt(Mixer::kNow);
}

void AudioSource::PlayAt(std::int64_t outputSample) {
    Mixer& mixer = Mixer::Main();
    // The old voice is told to stop at the same sample the new one starts from; running one-shots
    // are left alone.
    mixer.Stop(voice_, outputSample);
    voice_ = mixer.Play(clip_, loop_, volume_, startFrame_, outputSample, mute_);
    startFrame_ = 0;
}

void AudioSource::Pause() {
    Mixer::Main().Pause(voice_);
}

void AudioSource::Resume() {
    Mixer::Main().Resume(voice_);
}

void AudioSource::Stop() {
    Mixer& mixer = Mixer::Main();
    mixer.Stop(voice_);
    voice_ = 0;
    startFrame_ = 0;
    for (VoiceId shot : oneShots_) mixer.Stop(shot);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Mixer& mixer = Mixer::Main();
    // Forgets shots that have ended, so the list does not grow with every call.
    std::erase_if(oneShots_, [&](VoiceId shot) { return !mixer.IsPlaying(shot); });
    // There is no upper limit here: volume 0.5 with scale 3 asks for 1.5.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    if (const VoiceId shot = mixer.Play(std::move(clip), false, volume_ * scale, 0, Mixer::kNow, mute_))
        oneShots_.push_back(shot);
}

bool AudioSource::IsPlaying() const {
    return Mixer::Main().IsPlaying(voice_);
}

bool AudioSource::IsPaused() const {
    return Mixer::Main().IsVoicePaused(voice_);
}

std::int64_t AudioSource::TimeSamples() const {
    return HasVoice() ? Mixer::Main().Position(voice_) : startFrame_;
}

std::optional<std::int64_t> AudioSource::TimeSamplesAt(std::int64_t outputSample) const {
    return Mixer::Main().PositionAt(voice_, outputSample);
}

void AudioSource::SetTimeSamples(std::int64_t frame) {
    if (HasVoice()) {
        Mixer::Main().SetPosition(voice_, frame);
    } else {
        // Without a clip only 0 is possible; with 48000 frames, 60000 becomes 48000.
        const std::int64_t end = clip_ ? clip_->frames : 0;
        startFrame_ = std::clamp<std::int64_t>(frame, 0, end);
    }
}

double AudioSource::Time() const {
    return double(TimeSamples()) / Mixer::Main().OutputRate();
}

void AudioSource::SetTime(double seconds) {
    SetTimeSamples(std::isfinite(seconds) ? std::llround(seconds * Mixer::Main().OutputRate()) : 0);
}

void AudioSource::OnEnable() {
    if (playOnEnable_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace plat
