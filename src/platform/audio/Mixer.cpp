#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/core/Log.h"

namespace plat {
namespace {

constexpr int kSlotBits = 8;
static_assert(Mixer::kMaxVoices <= (1 << kSlotBits));

int SlotOf(VoiceId voice) {
    return int(voice & ((VoiceId(1) << kSlotBits) - 1));
}

std::int64_t NormalizePosition(std::int64_t frame, std::int64_t clipFrames, bool loop) {
    if (frame <= 0 || clipFrames <= 0) return 0;
    return loop ? frame % clipFrames : std::min(frame, clipFrames);
}

float SanitizeVolume(float volume) {
    return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}

// One-pole smoothing coefficient reaching ~63% of a step after `seconds`.
float SmoothingCoefficient(double seconds, int rate) {
    return float(1.0 - std::exp(-1.0 / (seconds * rate)));
}

}  // namespace

Mixer::Mixer(int outputRate) : outputRate_(AudioClip::kDefaultOutputRate) {
    pending_.reserve(256);
    SetOutputRate(outputRate);
}

Mixer::~Mixer() = default;

Mixer& Mixer::Main() {
    static Mixer mixer;
    return mixer;
}

void Mixer::SetOutputRate(int rate) {
    if (rate <= 0) {
        Log::Error("Mixer: invalid output rate " + std::to_string(rate));
        return;
    }
    outputRate_ = rate;
    fadeFrames_ = std::max(1, int(std::lround(kFadeSeconds * rate)));
    attackCoefficient_ = SmoothingCoefficient(0.001, rate);
    releaseCoefficient_ = SmoothingCoefficient(0.150, rate);
    limiterHoldFrames_ = rate / 50;  // 20 ms: longer than half a period of any audible bass
}

// ---- Main thread ----

Mixer::VoiceRecord* Mixer::Find(VoiceId voice) {
    return const_cast<VoiceRecord*>(std::as_const(*this).Find(voice));
}

const Mixer::VoiceRecord* Mixer::Find(VoiceId voice) const {
    if (voice == 0) return nullptr;
    const int slot = SlotOf(voice);
    if (slot >= kMaxVoices || records_[std::size_t(slot)].id != voice) return nullptr;
    return &records_[std::size_t(slot)];
}

Mixer::VoiceSnapshot Mixer::ReadPublished(int slot) const {
    const PublishedVoice& p = published_[std::size_t(slot)];
    for (;;) {
        const std::uint32_t before = p.sequence.load(std::memory_order_acquire);
        if (before & 1u) continue;
        VoiceSnapshot snapshot{p.id.load(std::memory_order_relaxed),
                               p.position.load(std::memory_order_relaxed),
                               p.state.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (p.sequence.load(std::memory_order_relaxed) == before) return snapshot;
    }
}

Mixer::VoiceState Mixer::EffectiveState(const VoiceRecord& record) const {
    if (record.lastBatch > AppliedBatch()) return record.expected;
    const VoiceSnapshot snapshot = ReadPublished(SlotOf(record.id));
    if (snapshot.id != record.id || snapshot.state == VoiceState::Stopping) return VoiceState::Free;
    return snapshot.state;
}

std::int64_t Mixer::IssueSample(std::int64_t atSample) const {
    return atSample != kNow ? atSample : NextSample();
}

bool Mixer::SlotIsFree(int slot) const {
    const VoiceRecord& record = records_[std::size_t(slot)];
    if (record.id == 0) return true;
    if (record.lastBatch > AppliedBatch()) return false;
    // A voice fading out after its stop still sounds: the slot waits for the fade to end.
    const VoiceSnapshot snapshot = ReadPublished(slot);
    return snapshot.id != record.id || snapshot.state == VoiceState::Free;
}

Mixer::Command Mixer::MakeCommand(Command::Type type, VoiceId voice, std::int64_t frame, float volume) {
    Command command;
    command.type = type;
    command.voice = voice;
    command.frame = frame;
    command.volume = volume;
    return command;
}

void Mixer::Issue(Command command, VoiceRecord& record) {
    record.lastBatch = currentBatch_;
    pending_.push_back(std::move(command));
}

void Mixer::Notify(MixerCommandType type, VoiceId voice, const std::string& clip, bool loop, float volume,
                   std::int64_t frame, bool muted) {
    if (listener_) listener_(MixerCommandRecord{type, voice, clip, loop, volume, frame, muted});
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume, std::int64_t startFrame,
                    std::int64_t atSample, bool muted) {
    if (!clip || clip->frames <= 0) return 0;
    if (clip->sampleRate != outputRate_)
        Log::Warning("Mixer: clip '" + clip->name + "' is at " + std::to_string(clip->sampleRate) +
                     " Hz but the output runs at " + std::to_string(outputRate_) + " Hz");
    int slot = 0;
    while (slot < kMaxVoices && !SlotIsFree(slot)) ++slot;
    if (slot == kMaxVoices) {
        Log::Warning("Mixer: all " + std::to_string(kMaxVoices) + " voices are busy; '" + clip->name +
                     "' was not played");
        return 0;
    }
    const VoiceId id = (nextGeneration_++ << kSlotBits) | VoiceId(slot);
    volume = SanitizeVolume(volume);
    const std::int64_t start = NormalizePosition(startFrame, clip->frames, loop);
    VoiceRecord& record = records_[std::size_t(slot)];
    record = VoiceRecord{};
    record.id = id;
    record.clipFrames = clip->frames;
    record.loop = loop;
    record.expected = VoiceState::Playing;
    record.pendingPosition = start;
    record.positionBatch = currentBatch_;
    record.origin = IssueSample(atSample) - start;
    if (listener_) Notify(MixerCommandType::Play, id, clip->name, loop, volume, start, muted);
    Command play = MakeCommand(Command::Type::Play, id, start, volume);
    play.at = atSample;
    play.clip = std::move(clip);
    play.loop = loop;
    play.muted = muted;
    Issue(std::move(play), record);
    return id;
}

VoiceId Mixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) {
    return Play(std::move(clip), false, volume);
}

void Mixer::Pause(VoiceId voice) {
    VoiceRecord* record = Find(voice);
    if (!record || EffectiveState(*record) != VoiceState::Playing) return;
    record->expected = VoiceState::Paused;
    record->pausedAt = NextSample();
    Notify(MixerCommandType::Pause, voice, {}, record->loop, 0, 0);
    Issue(MakeCommand(Command::Type::Pause, voice), *record);
}

void Mixer::Resume(VoiceId voice) {
    VoiceRecord* record = Find(voice);
    if (!record || EffectiveState(*record) != VoiceState::Paused) return;
    record->expected = VoiceState::Playing;
    // The voice goes on from where it paused, so its frame 0 moves by the length of the pause.
    record->origin += NextSample() - record->pausedAt;
    Notify(MixerCommandType::Resume, voice, {}, record->loop, 0, 0);
    Issue(MakeCommand(Command::Type::Resume, voice), *record);
}

void Mixer::Stop(VoiceId voice, std::int64_t atSample) {
    VoiceRecord* record = Find(voice);
    if (!record || EffectiveState(*record) == VoiceState::Free) return;
    record->expected = VoiceState::Free;
    record->pendingPosition = 0;
    record->positionBatch = currentBatch_;
    Notify(MixerCommandType::Stop, voice, {}, record->loop, 0, 0);
    Command stop = MakeCommand(Command::Type::Stop, voice);
    stop.at = atSample;
    Issue(std::move(stop), *record);
}

void Mixer::StopAll() {
    for (const VoiceRecord& record : records_) Stop(record.id);
}

void Mixer::SetPosition(VoiceId voice, std::int64_t frame) {
    VoiceRecord* record = Find(voice);
    if (!record) return;
    const VoiceState state = EffectiveState(*record);
    if (state == VoiceState::Free) return;
    const std::int64_t position = NormalizePosition(frame, record->clipFrames, record->loop);
    const bool finishes = !record->loop && position >= record->clipFrames;
    record->expected = finishes ? VoiceState::Free : state;
    record->pendingPosition = finishes ? 0 : position;
    record->positionBatch = currentBatch_;
    record->origin = NextSample() - position;
    Notify(MixerCommandType::SetPosition, voice, {}, record->loop, 0, position);
    Issue(MakeCommand(Command::Type::SetPosition, voice, position), *record);
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    VoiceRecord* record = Find(voice);
    if (!record) return;
    const VoiceState state = EffectiveState(*record);
    if (state == VoiceState::Free) return;
    record->expected = state;
    volume = SanitizeVolume(volume);
    Notify(MixerCommandType::SetVolume, voice, {}, record->loop, volume, 0);
    Issue(MakeCommand(Command::Type::SetVolume, voice, 0, volume), *record);
}

void Mixer::SetMuted(VoiceId voice, bool muted) {
    VoiceRecord* record = Find(voice);
    if (!record) return;
    const VoiceState state = EffectiveState(*record);
    if (state == VoiceState::Free) return;
    record->expected = state;
    Notify(MixerCommandType::SetMuted, voice, {}, record->loop, 0, 0, muted);
    Command command = MakeCommand(Command::Type::SetMuted, voice);
    command.muted = muted;
    Issue(std::move(command), *record);
}

void Mixer::SetMasterVolume(float volume) {
    masterVolume_.store(SanitizeVolume(volume), std::memory_order_relaxed);
}

void Mixer::SetPaused(bool paused) {
    outputPaused_.store(paused, std::memory_order_relaxed);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    const VoiceRecord* record = Find(voice);
    return record && EffectiveState(*record) == VoiceState::Playing;
}

bool Mixer::IsVoicePaused(VoiceId voice) const {
    const VoiceRecord* record = Find(voice);
    return record && EffectiveState(*record) == VoiceState::Paused;
}

std::int64_t Mixer::Position(VoiceId voice) const {
    const VoiceRecord* record = Find(voice);
    if (!record) return 0;
    if (record->positionBatch > AppliedBatch()) return record->pendingPosition;
    const VoiceSnapshot snapshot = ReadPublished(SlotOf(voice));
    const bool sounding = snapshot.state == VoiceState::Playing || snapshot.state == VoiceState::Paused;
    return snapshot.id == voice && sounding ? snapshot.position : 0;
}

std::optional<std::int64_t> Mixer::PositionAt(VoiceId voice, std::int64_t sample) const {
    const VoiceRecord* record = Find(voice);
    if (!record || EffectiveState(*record) != VoiceState::Playing) return std::nullopt;
    const std::int64_t frame = sample - record->origin;
    if (!record->loop) return frame;
    return record->clipFrames > 0 ? ((frame % record->clipFrames) + record->clipFrames) % record->clipFrames
                                  : 0;
}

void Mixer::BeginFrame(std::int64_t nextSample, std::int64_t nextFrameSample) {
    clocked_ = true;
    nextSample_ = nextSample;
    nextFrameSample_ = std::max(nextSample, nextFrameSample);
}

void Mixer::BeginDeviceFrame(int bufferFrames, double frameSeconds) {
    // A buffer may be mixing now and the next may start before this frame hands its commands over.
    const std::int64_t next = MixedFrames() + 2 * std::int64_t(bufferFrames);
    // The device may run a little fast and the next frame come a little late: err toward early.
    const auto frameSamples = std::int64_t(std::ceil(std::max(frameSeconds, 0.0) * outputRate_ * 1.25));
    BeginFrame(next, next + frameSamples + bufferFrames);
}

void Mixer::EndFrame() {
    // Clips the mixing side has finished with are dropped here, so they are freed on this thread.
    std::shared_ptr<const AudioClip> finished;
    while (released_.TryPop(finished)) finished.reset();

    if (clocked_) {
        for (Command& command : pending_)
            if (command.at == kNow) command.at = nextSample_;
        clocked_ = false;
    }
    if (pending_.empty()) return;
    pending_.push_back(MakeCommand(Command::Type::EndBatch, currentBatch_));
    ++currentBatch_;
    if (pending_.size() <= kCommandCapacity) {
        // All or nothing keeps one frame's commands on one sample; if the queue is full they wait
        // for the next frame together.
        if (commands_.TryPushAll(pending_)) pending_.clear();
        return;
    }
    // More commands than the queue can ever hold: hand over what fits now, in order.
    const std::size_t room = commands_.FreeSlots();
    commands_.TryPushAll(std::span<Command>(pending_.data(), room));
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(room));
}

void Mixer::SetCommandListener(std::function<void(const MixerCommandRecord&)> listener) {
    listener_ = std::move(listener);
}

// ---- Mixing side ----

namespace {

inline float ToFloat(float v) {
    return v;
}
inline float ToFloat(std::int16_t v) {
    return float(v) * (1.0f / 32768.0f);
}

// On x86-64 the loop that carries most of the mix also has an AVX2 form, taken when the machine
// running the game has AVX2; any other machine runs the baseline build.
#if defined(__x86_64__) && defined(__GNUC__)
#define PLAT_MIX_AVX2 1
#endif

// Adds `frames` frames of a clip in its own format to the stereo output at one gain.
template <class Sample, int Channels>
void AddSteady(const Sample* __restrict src, float* __restrict dst, int frames, float gain) {
    for (int i = 0; i < frames; ++i) {
        const float left = ToFloat(src[i * Channels]);
        const float right = Channels == 2 ? ToFloat(src[i * Channels + 1]) : left;
        dst[2 * i] += left * gain;
        dst[2 * i + 1] += right * gain;
    }
}

#ifdef PLAT_MIX_AVX2
// Mono 16-bit, the form of the game's loops, by hand: the compiler's version of the loop above spends
// most of its time taking the stereo output apart and putting it together. Scaling by gain / 32768 at
// once rounds as the two steps do, the first being exact, and no multiply is fused into an add, so
// both forms mix bit for bit alike.
__attribute__((target("avx2"))) void AddMonoInt16Avx2(const std::int16_t* __restrict src,
                                                      float* __restrict dst, int frames, float gain) {
    const __m256 scale = _mm256_set1_ps(gain * (1.0f / 32768.0f));
    int i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(samples)), scale);
        // v0 v0 v1 v1 v4 v4 v5 v5 and v2 v2 v3 v3 v6 v6 v7 v7, into frame order
        const __m256 low = _mm256_unpacklo_ps(v, v), high = _mm256_unpackhi_ps(v, v);
        float* out = dst + 2 * i;
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_permute2f128_ps(low, high, 0x20)));
        _mm256_storeu_ps(out + 8,
                         _mm256_add_ps(_mm256_loadu_ps(out + 8), _mm256_permute2f128_ps(low, high, 0x31)));
    }
    AddSteady<std::int16_t, 1>(src + i, dst + 2 * i, frames - i, gain);
}

bool HasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

void AddSteadyMonoInt16(const std::int16_t* src, float* dst, int frames, float gain) {
#ifdef PLAT_MIX_AVX2
    if (HasAvx2()) return AddMonoInt16Avx2(src, dst, frames, gain);
#endif
    AddSteady<std::int16_t, 1>(src, dst, frames, gain);
}

struct Ramp {
    float& value;
    float target;
    float step;
    int& left;

    float Next() {
        if (left > 0) value = --left == 0 ? target : value + step;
        return value;
    }
};

// The same while the volume or the fade glides, one gain per frame.
template <class Sample, int Channels>
void AddRamped(const Sample* src, float* dst, int frames, Ramp volume, Ramp fade) {
    for (int i = 0; i < frames; ++i) {
        const float gain = volume.Next() * fade.Next();
        const float left = ToFloat(src[i * Channels]);
        const float right = Channels == 2 ? ToFloat(src[i * Channels + 1]) : left;
        dst[2 * i] += left * gain;
        dst[2 * i + 1] += right * gain;
    }
}

template <class Sample>
void AddClip(const Sample* samples, int channels, std::int64_t position, float* dst, int frames, bool ramped,
             float gain, Ramp volume, Ramp fade) {
    const Sample* src = samples + std::size_t(position) * std::size_t(channels);
    if (channels == 1) {
        if (ramped) {
            AddRamped<Sample, 1>(src, dst, frames, volume, fade);
        } else if constexpr (std::is_same_v<Sample, std::int16_t>) {
            AddSteadyMonoInt16(src, dst, frames, gain);
        } else {
            AddSteady<Sample, 1>(src, dst, frames, gain);
        }
    } else {
        ramped ? AddRamped<Sample, 2>(src, dst, frames, volume, fade)
               : AddSteady<Sample, 2>(src, dst, frames, gain);
    }
}

}  // namespace

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill_n(out, std::size_t(frames) * 2, 0.0f);
    const std::int64_t start = mixedFrames_.load(std::memory_order_relaxed);
    // A paused output lets the voices run on only while it fades, then holds them.
    const int sounding = outputPaused_.load(std::memory_order_relaxed)
                             ? std::min(frames, int(std::ceil(outputFade_ * float(fadeFrames_))))
                             : frames;
    // Commands split the buffer at the samples they name.
    for (int done = 0; done < frames;) {
        const std::int64_t due = ApplyDueCommands(start + done);
        const int until = due == kNow ? frames : int(std::min<std::int64_t>(frames, due - start));
        MixVoices(out + std::size_t(done) * 2, std::min(until, sounding) - done);
        done = until;
    }
    ApplyMasterAndLimiter(out, frames);
    CopyToRecording(out, frames, start);
    Publish();
    appliedBatch_.store(mixedBatch_, std::memory_order_release);
    mixedFrames_.fetch_add(frames, std::memory_order_relaxed);
}

std::int64_t Mixer::ApplyDueCommands(std::int64_t now) {
    for (;;) {
        if (!holding_) {
            if (!commands_.TryPop(held_)) return kNow;
            holding_ = true;
        }
        if (held_.at != kNow && held_.at > now) return held_.at;
        Apply(held_, now);
        holding_ = false;
    }
}

void Mixer::MixVoices(float* out, int frames) {
    if (frames <= 0) return;
    for (Voice& voice : voices_)
        if (voice.state == VoiceState::Playing || voice.fadeLeft > 0) MixVoice(voice, out, frames);
}

void Mixer::FadeTo(Voice& voice, float target) const {
    voice.fadeTarget = target;
    voice.fadeStep = (target - voice.fade) / float(fadeFrames_);
    voice.fadeLeft = voice.fade == target ? 0 : fadeFrames_;
}

void Mixer::Apply(Command& command, std::int64_t now) {
    if (command.type == Command::Type::EndBatch) {
        mixedBatch_ = command.voice;
        return;
    }
    // A command that arrives after its sample acts as if it had been on time.
    const std::int64_t late = command.at != kNow && command.at < now ? now - command.at : 0;
    Voice& voice = voices_[std::size_t(SlotOf(command.voice))];
    if (command.type == Command::Type::Play) {
        FreeVoice(voice);
        voice.id = command.voice;
        voice.clip = std::move(command.clip);
        voice.loop = command.loop;
        voice.position = NormalizePosition(command.frame + late, voice.clip->frames, voice.loop);
        voice.level = command.volume;
        voice.muted = command.muted;
        voice.volume = voice.gain = voice.muted ? 0.0f : voice.level;
        voice.rampLeft = 0;
        voice.state = VoiceState::Playing;
        // Starting inside the clip would cut into a waveform; a clip's own start is left sharp.
        voice.fade = voice.position == 0 ? 1.0f : 0.0f;
        FadeTo(voice, 1.0f);
        if (!voice.loop && voice.position >= voice.clip->frames) FreeVoice(voice);
        return;
    }
    if (voice.id != command.voice || voice.state == VoiceState::Free) return;
    switch (command.type) {
        case Command::Type::Pause:
            if (voice.state != VoiceState::Playing) break;
            voice.state = VoiceState::Paused;
            voice.heldPosition = voice.position;
            FadeTo(voice, 0.0f);
            break;
        case Command::Type::Resume:
            if (voice.state != VoiceState::Paused) break;
            voice.state = VoiceState::Playing;
            FadeTo(voice, 1.0f);
            break;
        case Command::Type::Stop:
            if (voice.fade == 0.0f && voice.fadeLeft == 0) {
                FreeVoice(voice);  // already silent
            } else {
                voice.state = VoiceState::Stopping;
                FadeTo(voice, 0.0f);
            }
            break;
        case Command::Type::SetPosition:
            voice.position = voice.heldPosition = command.frame;
            if (!voice.loop && voice.position >= voice.clip->frames) FreeVoice(voice);
            break;
        case Command::Type::SetVolume:
            voice.level = command.volume;
            if (!voice.muted) GlideGain(voice, kGainRampFrames);
            break;
        case Command::Type::SetMuted:
            if (voice.muted == command.muted) break;
            voice.muted = command.muted;
            GlideGain(voice, fadeFrames_);
            break;
        default:
            break;
    }
}

void Mixer::GlideGain(Voice& voice, int frames) {
    voice.volume = voice.muted ? 0.0f : voice.level;
    voice.gainStep = (voice.volume - voice.gain) / float(frames);
    voice.rampLeft = voice.volume == voice.gain ? 0 : frames;
}

void Mixer::FreeVoice(Voice& voice) {
    voice.state = VoiceState::Free;
    voice.position = 0;
    voice.fadeLeft = 0;
    // Cannot fail (see kReturnCapacity); the reference is dropped on the main thread.
    if (voice.clip) released_.TryPush(std::move(voice.clip));
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
    const AudioClip& clip = *voice.clip;
    const std::int64_t clipFrames = clip.frames;
    int done = 0;
    while (done < frames) {
        if (voice.position >= clipFrames) {
            if (!voice.loop) break;
            voice.position = 0;  // wrap on the exact frame: a loop of N frames repeats every N frames
        }
        int run = int(std::min<std::int64_t>(frames - done, clipFrames - voice.position));
        const bool ramped = voice.rampLeft > 0 || voice.fadeLeft > 0;
        // Glides run frame by frame only as long as they last; the rest takes the steady path.
        if (ramped) run = std::min(run, std::max(voice.rampLeft, voice.fadeLeft));
        const Ramp volume{voice.gain, voice.volume, voice.gainStep, voice.rampLeft};
        const Ramp fade{voice.fade, voice.fadeTarget, voice.fadeStep, voice.fadeLeft};
        float* dst = out + std::size_t(done) * 2;
        const float gain = voice.gain * voice.fade;
        // A silent voice (muted, or at volume 0) only keeps its place.
        if (ramped || gain != 0.0f) {
            if (clip.format == SampleFormat::Int16) {
                AddClip(clip.int16Samples.data(), clip.channels, voice.position, dst, run, ramped, gain,
                        volume, fade);
            } else {
                AddClip(clip.floatSamples.data(), clip.channels, voice.position, dst, run, ramped, gain,
                        volume, fade);
            }
        }
        voice.position += run;
        done += run;
        if (voice.state != VoiceState::Playing && voice.fadeLeft == 0) {
            // The fade-out has ended: a stopped voice is done, a paused one rests where it paused.
            if (voice.state == VoiceState::Stopping) {
                FreeVoice(voice);
                return;
            }
            voice.position = voice.heldPosition;
            return;
        }
    }
    if (!voice.loop && voice.position >= clipFrames) FreeVoice(voice);
}

namespace {

// Whether no sample's magnitude exceeds `limit` (a NaN does not), in one pass the compiler vectorises.
bool AllWithin(const float* samples, std::size_t count, float limit) {
    int over = 0;
    for (std::size_t i = 0; i < count; ++i) over |= int(std::abs(samples[i]) > limit);
    return over == 0;
}

}  // namespace

void Mixer::ApplyMasterAndLimiter(float* out, int frames) {
    const float target = masterVolume_.load(std::memory_order_relaxed);
    if (target != masterTarget_) {
        masterTarget_ = target;
        masterStep_ = (target - masterGain_) / float(kGainRampFrames);
        masterRampLeft_ = target == masterGain_ ? 0 : kGainRampFrames;
    }
    const float fadeTarget = outputPaused_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    const bool unity = masterRampLeft_ == 0 && masterGain_ == 1.0f && outputFade_ == 1.0f &&
                       fadeTarget == 1.0f && limiterGain_ == 1.0f && limiterHeld_ == 1.0f;
    if (unity && AllWithin(out, std::size_t(frames) * 2, kLimiterThreshold)) {
        // Every frame would pass unchanged and only renew the limiter's hold.
        limiterHoldLeft_ = limiterHoldFrames_;
        return;
    }
    // The state lives in locals for the loop: the output writes could alias members, which the
    // compiler would then reload and store on every frame.
    float masterGain = masterGain_, outputFade = outputFade_;
    float limiterGain = limiterGain_, limiterHeld = limiterHeld_;
    int masterRampLeft = masterRampLeft_, limiterHoldLeft = limiterHoldLeft_;
    const float masterTarget = masterTarget_, masterStep = masterStep_;
    const float attack = attackCoefficient_, release = releaseCoefficient_;
    const int holdFrames = limiterHoldFrames_;
    const float fadeStep = 1.0f / float(fadeFrames_);
    for (int f = 0; f < frames; ++f) {
        if (masterRampLeft > 0) masterGain = --masterRampLeft == 0 ? masterTarget : masterGain + masterStep;
        if (outputFade != fadeTarget)
            outputFade = fadeTarget > outputFade ? std::min(1.0f, outputFade + fadeStep)
                                                 : std::max(0.0f, outputFade - fadeStep);
        const float left = out[2 * f] * masterGain * outputFade;
        const float right = out[2 * f + 1] * masterGain * outputFade;
        // Gain follows the peak down quickly and recovers slowly; at unity gain the signal passes
        // through unchanged, bit for bit.
        const float peak = std::max(std::abs(left), std::abs(right));
        const float desired = peak > kLimiterThreshold ? kLimiterThreshold / peak : 1.0f;
        // Holding the deepest reduction for a while keeps the gain from rising between the peaks of
        // a low tone, which would let every peak overshoot.
        if (desired <= limiterHeld) {
            limiterHeld = desired;
            limiterHoldLeft = holdFrames;
        } else if (limiterHoldLeft > 0) {
            --limiterHoldLeft;
        } else {
            limiterHeld = desired;
        }
        const float coefficient = limiterHeld < limiterGain ? attack : release;
        // Close to its target a step falls below what a float can add and the glide stalls a hair
        // short (at unity, for good, in a mix that is otherwise bit exact): there it has arrived.
        const float glided = limiterGain + (limiterHeld - limiterGain) * coefficient;
        limiterGain = glided == limiterGain ? limiterHeld : glided;
        // The attack is not instant, so a sudden peak is bounded by a hard clip.
        out[2 * f] = std::clamp(left * limiterGain, -1.0f, 1.0f);
        out[2 * f + 1] = std::clamp(right * limiterGain, -1.0f, 1.0f);
    }
    masterGain_ = masterGain, outputFade_ = outputFade;
    limiterGain_ = limiterGain, limiterHeld_ = limiterHeld;
    masterRampLeft_ = masterRampLeft, limiterHoldLeft_ = limiterHoldLeft;
}

void Mixer::RecordBetween(std::int64_t fromSample, std::int64_t toSample, std::size_t ringFrames) {
    recordTo_.store(0, std::memory_order_release);  // no window while the ring is set up
    if (recordRing_.size() < ringFrames * 2) recordRing_.assign(ringFrames * 2, 0.0f);
    recordCopied_.store(0, std::memory_order_relaxed);
    recordRead_.store(0, std::memory_order_relaxed);
    recordDropped_.store(0, std::memory_order_relaxed);
    recordFrom_.store(fromSample, std::memory_order_relaxed);
    recordTo_.store(toSample, std::memory_order_release);
}

void Mixer::SetRecordEnd(std::int64_t toSample) {
    recordTo_.store(std::max(toSample, recordFrom_.load(std::memory_order_relaxed) + RecordedFrames()),
                    std::memory_order_release);
}

bool Mixer::RecordingOpen() const {
    return MixedFrames() < recordTo_.load(std::memory_order_acquire);
}

std::int64_t Mixer::RecordRoom() const {
    const auto capacity = std::int64_t(recordRing_.size() / 2);
    return capacity -
           (recordCopied_.load(std::memory_order_acquire) - recordRead_.load(std::memory_order_acquire));
}

void Mixer::CopyToRecording(const float* out, int frames, std::int64_t firstSample) {
    const std::int64_t to = recordTo_.load(std::memory_order_acquire);
    const std::int64_t from = recordFrom_.load(std::memory_order_relaxed);
    const std::int64_t begin = std::max(firstSample, from);
    const std::int64_t end = std::min(firstSample + frames, to);
    if (begin >= end) return;
    const auto capacity = std::int64_t(recordRing_.size() / 2);
    const std::int64_t copied = recordCopied_.load(std::memory_order_relaxed);
    const std::int64_t room = capacity - (copied - recordRead_.load(std::memory_order_acquire));
    const std::int64_t count = std::min(end - begin, room);
    // A writer too slow for the ring loses frames; they are counted, never waited for.
    if (count < end - begin) recordDropped_.fetch_add(end - begin - count, std::memory_order_relaxed);
    const float* source = out + std::size_t(begin - firstSample) * 2;
    const std::int64_t slot = copied % capacity;
    const std::int64_t first = std::min(count, capacity - slot);
    std::copy_n(source, std::size_t(first) * 2, recordRing_.data() + std::size_t(slot) * 2);
    std::copy_n(source + std::size_t(first) * 2, std::size_t(count - first) * 2, recordRing_.data());
    recordCopied_.store(copied + count, std::memory_order_release);
}

std::size_t Mixer::ReadRecorded(float* out, std::size_t maxFrames) {
    const auto capacity = std::int64_t(recordRing_.size() / 2);
    if (capacity == 0) return 0;
    const std::int64_t read = recordRead_.load(std::memory_order_relaxed);
    const std::int64_t available = recordCopied_.load(std::memory_order_acquire) - read;
    const std::int64_t count = std::min<std::int64_t>(available, std::int64_t(maxFrames));
    const std::int64_t slot = read % capacity;
    const std::int64_t first = std::min(count, capacity - slot);
    std::copy_n(recordRing_.data() + std::size_t(slot) * 2, std::size_t(first) * 2, out);
    std::copy_n(recordRing_.data(), std::size_t(count - first) * 2, out + std::size_t(first) * 2);
    recordRead_.store(read + count, std::memory_order_release);
    return std::size_t(count);
}

void Mixer::Publish() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        PublishedVoice& p = published_[i];
        const Voice& voice = voices_[i];
        const std::uint32_t sequence = p.sequence.load(std::memory_order_relaxed);
        p.sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        p.id.store(voice.id, std::memory_order_relaxed);
        const bool paused = voice.state == VoiceState::Paused;
        p.position.store(paused ? voice.heldPosition : voice.position, std::memory_order_relaxed);
        p.state.store(voice.state, std::memory_order_relaxed);
        p.sequence.store(sequence + 2, std::memory_order_release);
    }
}

}  // namespace plat
