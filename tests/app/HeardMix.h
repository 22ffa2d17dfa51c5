#pragma once
// What a headless run was heard to play (its WAV capture), compared sample for sample with the loops of
// the roles that sang.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace doorbeat::testing {

constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kFrameSamples = kRate / 60;  // the driver steps 1/60 s
// The capture is 16-bit: a sample that is the exact sum of the loops lands within one step of it.
constexpr float kTolerance = 1.0f / 32768.0f;

// The loops of the sounding roles, summed the way the mixer sums them: every loop at `position`
// frames into its own period, all of one length.
struct LoopMix {
    std::vector<std::shared_ptr<const plat::AudioClip>> loops;

    std::int64_t Length() const { return loops.empty() ? 0 : loops.front()->frames; }
    void At(std::int64_t position, float& left, float& right) const {
        left = right = 0;
        for (const auto& loop : loops) {
            const std::int64_t frame = position % loop->frames;
            left += loop->Sample(frame, 0);
            right += loop->Sample(frame, 1);
        }
    }
    // Frames from `position` on until the mix is first audible.
    std::int64_t LeadingSilence(std::int64_t position) const {
        for (std::int64_t n = 0; n < Length(); ++n) {
            float l, r;
            At(position + n, l, r);
            if (l != 0 || r != 0) return n;
        }
        return Length();
    }
};

class Capture {
  public:
    explicit Capture(std::shared_ptr<const plat::AudioClip> clip) : clip_(std::move(clip)) {}
    std::int64_t Frames() const { return clip_ ? clip_->frames : 0; }

    // What the capture does from `from` on while it plays `mix`, `position` frames into its loop.
    struct Followed {
        std::int64_t end = 0;  // the first frame that is not the mix (Frames() if none)
        // Frames at which every loop jumped back to its start although the loop was not over: a
        // restart that missed the loop boundary, which a player hears as a stutter.
        std::vector<std::int64_t> restartsOffTheBoundary;
    };
    Followed Follow(const LoopMix& mix, std::int64_t from, std::int64_t position) const {
        Followed followed;
        while (true) {
            const std::int64_t changed = FollowUntilChange(mix, from, position);
            // Sounds start on a frame's first sample; look for a restart there.
            const std::int64_t frame = changed - changed % kFrameSamples;
            if (changed == Frames() || frame <= from ||
                FollowUntilChange(mix, frame, 0) < frame + kFrameSamples) {
                followed.end = changed;
                return followed;
            }
            followed.restartsOffTheBoundary.push_back(frame);
            from = frame;
            position = 0;
        }
    }

    // The first frame at or after `from` where the capture leaves `mix`, played from `position`
    // frames into its loop at `from` (Frames() if it never does).
    std::int64_t FollowUntilChange(const LoopMix& mix, std::int64_t from, std::int64_t position) const {
        for (std::int64_t f = from; f < Frames(); ++f) {
            float l, r;
            mix.At(position + (f - from), l, r);
            if (std::fabs(Left(f) - l) > kTolerance || std::fabs(Right(f) - r) > kTolerance) return f;
        }
        return Frames();
    }
    // The first audible frame at or after `from` (Frames() if none).
    std::int64_t NextSound(std::int64_t from) const {
        for (std::int64_t f = from; f < Frames(); ++f)
            if (Left(f) != 0 || Right(f) != 0) return f;
        return Frames();
    }
    // The first frame at or after `from` that begins at least `frames` silent frames (Frames() if none).
    std::int64_t NextSilence(std::int64_t from, std::int64_t frames) const {
        for (std::int64_t f = NextQuiet(from); f < Frames(); f = NextQuiet(f + 1)) {
            const std::int64_t sound = NextSound(f);
            if (sound - f >= frames) return f;
            f = sound;
        }
        return Frames();
    }
    std::int64_t NextQuiet(std::int64_t from) const {
        for (std::int64_t f = from; f < Frames(); ++f)
            if (Left(f) == 0 && Right(f) == 0) return f;
        return Frames();
    }
    // Where a mix that begins with silence was started, given where its sound first shows.
    std::int64_t OnsetOf(const LoopMix& mix, std::int64_t from, std::int64_t position = 0) const {
        return NextSound(from) - mix.LeadingSilence(position);
    }

    float Sample(std::int64_t f, int channel) const { return clip_->Sample(f, channel); }
    float Left(std::int64_t f) const { return clip_->Sample(f, 0); }
    float Right(std::int64_t f) const { return clip_->Sample(f, 1); }

  private:
    std::shared_ptr<const plat::AudioClip> clip_;
};

// The loops of `clips`, which must all be of one length.
inline LoopMix LoadMix(std::initializer_list<std::string> clips) {
    LoopMix mix;
    for (const std::string& clip : clips) {
        auto loop = plat::AudioClip::Load(clip);
        EXPECT_TRUE(loop) << clip;
        if (!loop) continue;
        if (!mix.loops.empty()) {
            EXPECT_EQ(loop->frames, mix.Length()) << clip << ": one loop length per variant";
        }
        mix.loops.push_back(std::move(loop));
    }
    return mix;
}

}  // namespace doorbeat::testing
