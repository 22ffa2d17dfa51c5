#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SpscQueue.h"

namespace plat {

// Identifies one playing voice; 0 is never a voice.
using VoiceId = std::uint64_t;

enum class MixerCommandType : std::uint8_t { Play, Pause, Resume, Stop, SetPosition, SetVolume, SetMuted };

// A command as the main thread issued it, for tests and tools that watch what the game asks.
struct MixerCommandRecord {
    MixerCommandType type;
    VoiceId voice = 0;
    std::string clip;  // Play only
    bool loop = false;
    float volume = 0;
    std::int64_t frame = 0;  // Play and SetPosition
    bool muted = false;      // Play and SetMuted
};

// Software mixer for one stereo float output stream.
//
// Threads: the control API (Play ... EndFrame, queries) belongs to the main thread; Mix belongs to
// whichever thread feeds the output (the audio device, or the main thread itself when headless).
// Commands are collected per frame and handed over in EndFrame as one batch, so everything issued in
// one frame starts at the same output sample. Mix never allocates, locks or frees a clip: clips travel
// to it inside the command queue and come back through a second queue to be released in EndFrame.
//
// The count of output samples mixed is the audio clock. A backend that knows its output announces each
// frame, in BeginFrame, the sample at which that frame's commands take effect (NextSample) and the
// first sample the next frame's can still reach (NextFrameSample); a command may also name a later
// sample of its own. Commands take effect in the order they were issued, never before an earlier one.
// One that reaches the mixer after its sample has passed starts where it would be by now, so loops
// keep their phase. Stops and pauses fade out, resumes and starts in the middle of a clip fade in.
class Mixer {
  public:
    static constexpr int kMaxVoices = 64;
    // Peak level above which the master limiter reduces gain (about -1 dBFS).
    static constexpr float kLimiterThreshold = 0.89f;
    // Volume changes glide over this many frames so they do not click.
    static constexpr int kGainRampFrames = 64;
    // Stops, pauses and resumes fade over this long.
    static constexpr double kFadeSeconds = 0.005;
    // "At the frame's own sample": the default of every command.
    static constexpr std::int64_t kNow = -1;

    explicit Mixer(int outputRate = AudioClip::kDefaultOutputRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process-wide mixer that audio sources play through; the backend drives it.
    static Mixer& Main();

    int OutputRate() const { return outputRate_; }
    // Set by the backend before anything plays: clips are resampled to this rate when loaded.
    void SetOutputRate(int rate);
    int FadeFrames() const { return fadeFrames_; }

    // Returns 0 (and plays nothing) without a clip or when every voice is busy. A muted voice runs on
    // silent from its first sample.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume, std::int64_t startFrame = 0,
                 std::int64_t atSample = kNow, bool muted = false);
    VoiceId PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume);
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);
    void Stop(VoiceId voice, std::int64_t atSample = kNow);
    // Every voice, as when each is stopped on its own (each fades out).
    void StopAll();
    // Loops wrap the frame into the clip; a one-shot set at or past its end finishes.
    void SetPosition(VoiceId voice, std::int64_t frame);
    void SetVolume(VoiceId voice, float volume);
    // A muted voice keeps its place in the clip and its volume, silent; muting and unmuting glide
    // over FadeFrames from the frame's own sample.
    void SetMuted(VoiceId voice, bool muted);
    // Master volume and output pause act at once, not at the end of the frame; the pause fades.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    void SetPaused(bool paused);
    bool Paused() const { return outputPaused_.load(std::memory_order_relaxed); }

    // Answers include commands issued but not yet mixed.
    bool IsPlaying(VoiceId voice) const;
    bool IsVoicePaused(VoiceId voice) const;
    // Frames into the clip; 0 for a stopped or finished voice.
    std::int64_t Position(VoiceId voice) const;
    // The clip frame a playing voice reaches at output sample `sample` if nothing changes it; empty
    // when the voice is not playing.
    std::optional<std::int64_t> PositionAt(VoiceId voice, std::int64_t sample) const;

    // Backend, at the start of a frame: this frame's commands take effect at `nextSample`; commands for
    // samples before `nextFrameSample` cannot wait for the next frame.
    void BeginFrame(std::int64_t nextSample, std::int64_t nextFrameSample);
    // The same for an output device that pulls `bufferFrames` at a time on its own clock, the next frame
    // expected `frameSeconds` from now: a margin of buffers covers the mix that may be running.
    void BeginDeviceFrame(int bufferFrames, double frameSeconds);
    // Where this frame's commands take effect; the mixed count when no backend clocks the frames.
    std::int64_t NextSample() const { return clocked_ ? nextSample_ : MixedFrames(); }
    std::int64_t NextFrameSample() const { return clocked_ ? nextFrameSample_ : MixedFrames(); }

    // Hands this frame's commands to the mixing side and releases clips it has finished with.
    void EndFrame();

    void SetCommandListener(std::function<void(const MixerCommandRecord&)> listener);

    // Recording. The mixing side copies every output frame from `fromSample` up to (not including)
    // `toSample`, as heard (after master volume and limiter), into a ring that one other thread drains
    // with ReadRecorded. Main thread; the ring of `ringFrames` is made on first use, before the
    // mixing side sees it. A recording must have ended before the next starts.
    void RecordBetween(std::int64_t fromSample, std::int64_t toSample, std::size_t ringFrames);
    // Moves the end of the running recording (never before what was already copied).
    void SetRecordEnd(std::int64_t toSample);
    std::int64_t RecordEnd() const { return recordTo_.load(std::memory_order_acquire); }
    // The draining thread: moves up to `maxFrames` recorded frames into `out`.
    std::size_t ReadRecorded(float* interleavedStereo, std::size_t maxFrames);
    // Whether a recording still waits for frames to be mixed, and how many the ring has room for now.
    bool RecordingOpen() const;
    std::int64_t RecordRoom() const;
    // Frames the mixing side copied, and frames it had to drop because the ring was full.
    std::int64_t RecordedFrames() const { return recordCopied_.load(std::memory_order_acquire); }
    std::int64_t RecordDropped() const { return recordDropped_.load(std::memory_order_relaxed); }

    // Mixing side: fills `frames` interleaved stereo frames.
    void Mix(float* interleavedStereo, int frames);
    // Total frames produced by Mix so far.
    std::int64_t MixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }

  private:
    // Stopping: fading out after a stop; its slot is not free until the fade ends.
    enum class VoiceState : std::uint8_t { Free, Playing, Paused, Stopping };

    struct Command {
        enum class Type : std::uint8_t {
            Play,
            Pause,
            Resume,
            Stop,
            SetPosition,
            SetVolume,
            SetMuted,
            EndBatch
        };
        Type type = Type::EndBatch;
        VoiceId voice = 0;  // the batch number for EndBatch
        std::shared_ptr<const AudioClip> clip;
        std::int64_t frame = 0;
        std::int64_t at = kNow;
        float volume = 0;
        bool loop = false;
        bool muted = false;
    };

    // Owned by the mixing side.
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::int64_t position = 0;
        // Where a paused voice resumes: its position when the pause took effect, before the fade.
        std::int64_t heldPosition = 0;
        float level = 1;   // the volume the game set
        float volume = 1;  // the gain's target: the level, or 0 while muted
        bool muted = false;
        float gain = 1;  // current gain, gliding toward volume
        float gainStep = 0;
        int rampLeft = 0;
        float fade = 1;  // fade gain, gliding toward fadeTarget
        float fadeTarget = 1;
        float fadeStep = 0;
        int fadeLeft = 0;
        bool loop = false;
        VoiceState state = VoiceState::Free;
    };

    // Written by the mixing side after every Mix under a sequence lock, read by the main thread.
    struct PublishedVoice {
        std::atomic<std::uint32_t> sequence{0};
        std::atomic<VoiceId> id{0};
        std::atomic<std::int64_t> position{0};
        std::atomic<VoiceState> state{VoiceState::Free};
    };
    struct VoiceSnapshot {
        VoiceId id;
        std::int64_t position;
        VoiceState state;
    };

    // The main thread's view of a slot: what it last asked for, until the mixing side has applied it.
    struct VoiceRecord {
        VoiceId id = 0;
        std::int64_t clipFrames = 0;
        bool loop = false;
        VoiceState expected = VoiceState::Free;
        std::uint64_t lastBatch = 0;
        std::int64_t pendingPosition = 0;
        std::uint64_t positionBatch = 0;
        // The output sample at which the clip's frame 0 plays (or would have played); a pause remembers
        // its own sample until the resume moves the origin by the pause's length.
        std::int64_t origin = 0;
        std::int64_t pausedAt = 0;
    };

    static constexpr std::size_t kCommandCapacity = 1024;
    // Every clip reference on the mixing side came through the command queue and is returned at most
    // once, and EndFrame drains this queue before it pushes, so it can never overflow.
    static constexpr std::size_t kReturnCapacity = 2048;
    static_assert(kReturnCapacity >= kCommandCapacity + kMaxVoices);

    VoiceRecord* Find(VoiceId voice);
    const VoiceRecord* Find(VoiceId voice) const;
    bool SlotIsFree(int slot) const;
    std::uint64_t AppliedBatch() const { return appliedBatch_.load(std::memory_order_acquire); }
    VoiceSnapshot ReadPublished(int slot) const;
    static Command MakeCommand(Command::Type type, VoiceId voice, std::int64_t frame = 0, float volume = 0);
    VoiceState EffectiveState(const VoiceRecord& record) const;
    // The sample a command issued now takes effect at.
    std::int64_t IssueSample(std::int64_t atSample) const;
    void Issue(Command command, VoiceRecord& record);
    void Notify(MixerCommandType type, VoiceId voice, const std::string& clip, bool loop, float volume,
                std::int64_t frame, bool muted = false);

    // Applies every command due at output sample `now`; returns the sample of the first one that is
    // not yet due, or kNow when the queue is empty.
    std::int64_t ApplyDueCommands(std::int64_t now);
    void Apply(Command& command, std::int64_t now);
    void MixVoices(float* out, int frames);
    void MixVoice(Voice& voice, float* out, int frames);
    void FadeTo(Voice& voice, float target) const;
    static void GlideGain(Voice& voice, int frames);
    void ApplyMasterAndLimiter(float* out, int frames);
    void CopyToRecording(const float* out, int frames, std::int64_t firstSample);
    void FreeVoice(Voice& voice);
    void Publish();

    int outputRate_;
    int fadeFrames_ = 0;
    float attackCoefficient_ = 0;
    float releaseCoefficient_ = 0;
    int limiterHoldFrames_ = 0;

    // Main thread.
    std::array<VoiceRecord, kMaxVoices> records_{};
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t currentBatch_ = 1;
    std::vector<Command> pending_;
    std::function<void(const MixerCommandRecord&)> listener_;
    bool clocked_ = false;
    std::int64_t nextSample_ = 0;
    std::int64_t nextFrameSample_ = 0;

    // Shared.
    SpscQueue<Command, kCommandCapacity> commands_;
    SpscQueue<std::shared_ptr<const AudioClip>, kReturnCapacity> released_;
    std::array<PublishedVoice, kMaxVoices> published_{};
    std::atomic<std::uint64_t> appliedBatch_{0};
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<bool> outputPaused_{false};
    std::atomic<std::int64_t> mixedFrames_{0};
    // Recording: the window, the ring (written by the mixing side, read by the draining thread).
    // The two counters sit on cache lines of their own, so the writer's reads do not slow the mix.
    std::vector<float> recordRing_;
    std::atomic<std::int64_t> recordFrom_{0};
    std::atomic<std::int64_t> recordTo_{0};
    std::atomic<std::int64_t> recordDropped_{0};
    alignas(64) std::atomic<std::int64_t> recordCopied_{0};
    alignas(64) std::atomic<std::int64_t> recordRead_{0};

    // Mixing side.
    std::array<Voice, kMaxVoices> voices_{};
    // The first command taken from the queue that is not due yet.
    Command held_;
    bool holding_ = false;
    std::uint64_t mixedBatch_ = 0;
    float masterGain_ = 1.0f;
    float masterTarget_ = 1.0f;
    float masterStep_ = 0.0f;
    int masterRampLeft_ = 0;
    float outputFade_ = 1.0f;
    float limiterGain_ = 1.0f;
    float limiterHeld_ = 1.0f;
    int limiterHoldLeft_ = 0;
};

}  // namespace plat
