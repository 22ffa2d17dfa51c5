/*
 * Checks the mixer by comparing its output, sample by sample, with the clips that went in. The
 * usual path is to play on a fresh Mixer, call EndFrame to hand over the frame's commands, mix
 * some frames and read them with the small helpers below. Position and play state already reflect
 * commands that have not been mixed, so tests read them at either point. Master volume and output
 * pause belong to the whole output and act without another EndFrame. Limiter tests check that loud
 * sums are held down and quiet ones are left alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AudioTestUtil.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

namespace {

using audiotest::MakeClip;
using audiotest::MakeRampClip;
using audiotest::MakeSineClip;
using audiotest::MixFrames;

float Left(const std::vector<float>& out, std::int64_t frame) {
    return out[std::size_t(frame) * 2];
}
float Right(const std::vector<float>& out, std::int64_t frame) {
    return out[std::size_t(frame) * 2 + 1];
}
float ClipLeft(const plat::AudioClip& clip, std::int64_t frame) {
    return clip.Sample(frame, 0);
}

// Returns a frame index, not a sample index, and -1 when the channel is silent throughout. It
// compares with exact zero, so a fade has to end at true silence to pass.
std::int64_t FirstNonZero(const std::vector<float>& out, int channel) {
    for (std::size_t i = 0; i * 2 < out.size(); ++i)
        if (out[i * 2 + std::size_t(channel)] != 0.0f) return std::int64_t(i);
    return -1;
}

TEST(Mixer, LoopWrapsSampleExactlyAcrossBlocks) {
    plat::Mixer mixer;
    const auto clip = MakeRampClip(100);
    mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    // Blocks of 37 frames put the wrap at a different offset in every block.
    const auto out = MixFrames(mixer, 1000, 37);
    // Output frame 100 must be clip frame 0 again, with no frame skipped or repeated at the seam.
    for (std::int64_t k = 0; k < 1000; ++k)
        ASSERT_EQ(Left(out, k), ClipLeft(*clip, k % 100)) << "frame " << k;
}

TEST(Mixer, CommandsOfOneFrameStartOnTheSameSample) {
    plat::Mixer mixer;
    // Left-only and right-only loops, so each channel shows where its voice began.
    const auto left = MakeClip(
        480, [](auto i) { return 0.01 * double(i % 7 + 1); }, [](auto) { return 0.0; });
    // Both patterns start above zero, at 0.01 and 0.02, so the first non-zero output frame is
    // frame 0 of the voice.
    const auto right = MakeClip(
        480, [](auto) { return 0.0; }, [](auto i) { return 0.02 * double(i % 5 + 1); });

    // The device thread mixes small blocks while the main thread issues the two plays with a pause
    // between them; they must still begin together.
    constexpr int kCapacity = 480000;
    // Starts out as zeros, so frames that were not mixed read as silence and cannot pass for the
    // start of a voice.
    std::vector<float> capture(std::size_t(kCapacity) * 2);
    std::atomic<int> mixed{0};
    std::atomic<bool> handedOver{false};
    std::thread device([&] {
        int handedAt = -1;
        for (int done = 0; done < kCapacity; done += 32) {
            // Noted at the first block that sees the flag; the thread then mixes 9600 more frames,
            // 300 blocks of 32, to capture the loops running.
            if (handedAt < 0 && handedOver.load()) handedAt = done;
            if (handedAt >= 0 && done >= handedAt + 9600) break;  // the plays have been mixed for a while
            mixer.Mix(capture.data() + std::size_t(done) * 2, 32);
            // Published after Mix, so the count covers only finished blocks.
            mixed.store(done + 32);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    while (mixed.load() < 4000) std::this_thread::yield();
    mixer.Play(left, true, 1.0f);
    // Gives the device thread time to mix blocks between the two plays. If a voice began as soon
    // as it was issued, the right one would start later.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    mixer.Play(right, true, 1.0f);
    mixer.EndFrame();
    // Set after EndFrame, so the device thread counts its remaining frames from a point where both
    // plays are already handed over.
    handedOver.store(true);
    device.join();
    const int total = mixed.load();

    const std::int64_t start = FirstNonZero(capture, 0);
    // Nothing was handed over before 4000 frames had been mixed, so an earlier start would be
    // sound from nowhere.
    ASSERT_GE(start, 4000);
    ASSERT_LT(start, total);
    EXPECT_EQ(FirstNonZero(capture, 1), start);
    for (std::int64_t k = start; k < total; ++k) {
        ASSERT_EQ(Left(capture, k), ClipLeft(*left, (k - start) % 480)) << k;
        ASSERT_EQ(Right(capture, k), right->Sample((k - start) % 480, 1)) << k;
    }
}

TEST(Mixer, PauseFadesOutAndResumeFadesInFromWhereItPaused) {
    plat::Mixer mixer;
    const int fade = mixer.FadeFrames();
    const auto clip = MakeRampClip(1000);
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    MixFrames(mixer, 100);
    mixer.Pause(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(mixer.IsVoicePaused(voice));
    mixer.EndFrame();
    const auto paused = MixFrames(mixer, 300);
    // The fade-out goes on from clip frame 100 at nearly full gain, so the first sample is still
    // close to the clip's own.
    EXPECT_GT(Left(paused, 0), 0.9f * ClipLeft(*clip, 100));
    // Halfway through the fade the gain is about one half; 0.6 leaves some room.
    EXPECT_LT(Left(paused, fade / 2), 0.6f * ClipLeft(*clip, 100 + fade / 2));
    EXPECT_EQ(FirstNonZero(std::vector<float>(paused.begin() + 2 * fade, paused.end()), 0), -1);
    // The fade-out reads on past clip frame 100, but the voice keeps the position at which it was
    // paused.
    EXPECT_EQ(mixer.Position(voice), 100);

    mixer.Resume(voice);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.EndFrame();
    const auto resumed = MixFrames(mixer, fade + 10);
    EXPECT_LT(Left(resumed, 0), 0.01f * ClipLeft(*clip, 100));
    // The resume starts again at clip frame 100, so output frame k is clip frame 100 + k, at full
    // level once the fade is over.
    for (int k = fade; k < fade + 10; ++k) EXPECT_EQ(Left(resumed, k), ClipLeft(*clip, 100 + k));
    EXPECT_EQ(mixer.Position(voice), 100 + fade + 10);
}

// The largest change from one output frame to the next, left channel.
float LargestStep(const std::vector<float>& out) {
    float largest = 0;
    // Left samples sit at even indices, so i - 2 is the same channel one frame earlier.
    for (std::size_t i = 2; i < out.size(); i += 2)
        largest = std::max(largest, std::abs(out[i] - out[i - 2]));
    return largest;
}

// A loud low tone stopped, paused, resumed or silenced by the output pause at its peak: the output
// never jumps by more than the tone itself moves in a frame plus a small part of full scale.
TEST(Mixer, EveryStopPauseAndResumeFadesWithoutASharpStep) {
    // Each action is a lambda without captures, so it fits a plain function pointer. An action
    // that mixes hands its output back, so that it is checked too.
    const struct {
        const char* label;
        // Returns what it mixed on the way, if anything.
        std::vector<float> (*act)(plat::Mixer&, plat::VoiceId);
    } cases[] = {
        {"stop", [](plat::Mixer& m, plat::VoiceId v) { return m.Stop(v), std::vector<float>(); }},
        {"pause", [](plat::Mixer& m, plat::VoiceId v) { return m.Pause(v), std::vector<float>(); }},
        {"pause then resume",
         [](plat::Mixer& m, plat::VoiceId v) {
             m.Pause(v);
             m.EndFrame();
             // 1000 frames let the fade-out finish, so the resume starts from silence.
             auto paused = MixFrames(m, 1000);
             m.Resume(v);
             return paused;
         }},
        {"output pause",
         [](plat::Mixer& m, plat::VoiceId) { return m.SetPaused(true), std::vector<float>(); }},
        {"restart from elsewhere",
         [](plat::Mixer& m, plat::VoiceId v) { return m.SetPosition(v, 0), std::vector<float>(); }},
        {"mute", [](plat::Mixer& m, plat::VoiceId v) { return m.SetMuted(v, true), std::vector<float>(); }},
        {"mute then unmute",
         [](plat::Mixer& m, plat::VoiceId v) {
             m.SetMuted(v, true);
             m.EndFrame();
             auto muted = MixFrames(m, 1000);
             m.SetMuted(v, false);
             return muted;
         }},
    };
    // 100 Hz: a period of 480 frames, a peak every 480 frames starting at frame 120.
    const auto tone = MakeSineClip(48000, 100, 0.8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plat::Mixer mixer;
        const plat::VoiceId voice = mixer.Play(tone, true, 1.0f);
        mixer.EndFrame();
        // 120 frames are a quarter of the 480-frame period, so the action falls on the peak of
        // 0.8, where a hard cut would step the furthest.
        auto after = MixFrames(mixer, 120);
        // The tone's own steepest step is about 0.8 * 2 * pi * 100 / 48000, or 0.0105, which puts
        // the bound near 0.02.
        const float own = LargestStep(after);
        const auto during = c.act(mixer, voice);
        // Everything is joined into one run, so steps at the seams between the mixes are measured
        // as well.
        after.insert(after.end(), during.begin(), during.end());
        mixer.EndFrame();
        const auto rest = MixFrames(mixer, 2000);
        after.insert(after.end(), rest.begin(), rest.end());
        const float bound = own + 0.01f;
        if (std::string(c.label) == "restart from elsewhere") {
            // A jump inside a playing voice is not a stop; it may step, and it is the one that does.
            EXPECT_GT(LargestStep(after), bound);
        } else {
            EXPECT_LE(LargestStep(after), bound);
        }
    }
}

// A muted voice glides to silence over the fade from the frame's own sample, runs on in step without
// being heard, and comes back on the sample it would have played anyway; its volume is kept meanwhile.
TEST(Mixer, AMutedVoiceRunsOnInStepAndComesBackWhereItWouldBe) {
    plat::Mixer mixer;
    const int fade = mixer.FadeFrames();
    const auto clip = MakeRampClip(1000);
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    MixFrames(mixer, 100);
    mixer.SetMuted(voice, true);
    mixer.EndFrame();
    const auto muting = MixFrames(mixer, 2 * fade);
    for (int k = 0; k < fade; ++k) {
        // The fade acts from its first frame: k = 0 gives 1 - 1/fade, and k = fade - 1 gives
        // exactly 0.
        const float gain = 1.0f - float(k + 1) / float(fade);
        ASSERT_NEAR(Left(muting, k), ClipLeft(*clip, 100 + k) * gain, 1e-5f) << k;
    }
    EXPECT_EQ(FirstNonZero(std::vector<float>(muting.begin() + 2 * fade, muting.end()), 0), -1);
    EXPECT_TRUE(mixer.IsPlaying(voice)) << "muted is not paused";

    // Neither a volume change nor a pause and resume makes it heard.
    mixer.SetVolume(voice, 0.5f);
    // The resume fades the voice in again, and that fade must not lift the mute.
    mixer.Pause(voice);
    mixer.EndFrame();
    MixFrames(mixer, 10);
    mixer.Resume(voice);
    mixer.EndFrame();
    EXPECT_EQ(FirstNonZero(MixFrames(mixer, 500), 0), -1);

    mixer.SetMuted(voice, false);
    // Read before the unmute is mixed, so it is the clip frame of the first sample heard again.
    const std::int64_t at = mixer.Position(voice);
    mixer.EndFrame();
    const auto back = MixFrames(mixer, 2 * fade);
    for (int k = 0; k < 2 * fade; ++k) {
        // The volume of 0.5 set during the mute applies now, so the fade rises to half level.
        const float gain = 0.5f * std::min(1.0f, float(k + 1) / float(fade));
        ASSERT_NEAR(Left(back, k), ClipLeft(*clip, (at + k) % 1000) * gain, 1e-5f) << k;
    }
}

TEST(Mixer, AVoicePlayedMutedIsSilentFromItsFirstSample) {
    plat::Mixer mixer;
    const auto clip = MakeRampClip(1000);
    // Starts at clip frame 0, without a set time, and muted from the outset.
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f, 0, plat::Mixer::kNow, true);
    mixer.EndFrame();
    EXPECT_EQ(FirstNonZero(MixFrames(mixer, 500), 0), -1);
    mixer.SetMuted(voice, false);
    mixer.EndFrame();
    const auto heard = MixFrames(mixer, 500);
    // 500 muted frames and then 499 more reach clip frame 999, the last before the loop wraps. By
    // then the fade-in is over.
    EXPECT_EQ(Left(heard, 499), ClipLeft(*clip, 999)) << "it played on in step while muted";
}

TEST(Mixer, PositionReflectsCommandsNotYetMixed) {
    plat::Mixer mixer;
    const auto clip = MakeRampClip(1000);
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f, 250);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.Position(voice), 250);
    mixer.EndFrame();
    EXPECT_EQ(mixer.Position(voice), 250);  // handed over, not mixed yet
    MixFrames(mixer, 50);
    // 250 at the start plus 50 mixed.
    EXPECT_EQ(mixer.Position(voice), 300);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // A stopped voice reports 0 at once, although its fade-out has yet to be mixed.
    EXPECT_EQ(mixer.Position(voice), 0);
    mixer.EndFrame();
    const auto out = MixFrames(mixer, 2 * mixer.FadeFrames());
    EXPECT_NE(Left(out, 0), 0.0f);  // fading out
    EXPECT_EQ(FirstNonZero(std::vector<float>(out.begin() + 2 * mixer.FadeFrames(), out.end()), 0), -1);
}

TEST(Mixer, SetPositionJumpsWrapsAndEnds) {
    // The clip has 1000 frames, so 999 is the last one. A loop takes 1005 to 5, while a one-shot
    // sent to 1000 has nothing left to play and ends.
    const struct {
        const char* label;
        bool loop;
        std::int64_t target;
        std::int64_t expectedPosition;  // read right after the call
        bool stillPlaying;
    } cases[] = {
        {"inside the clip", true, 500, 500, true},
        {"loop past its end wraps", true, 1005, 5, true},
        {"negative goes to the start", true, -20, 0, true},
        {"one-shot inside", false, 990, 990, true},
        {"one-shot past its end finishes", false, 1000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plat::Mixer mixer;
        const auto clip = MakeRampClip(1000);
        const plat::VoiceId voice = mixer.Play(clip, c.loop, 1.0f);
        mixer.EndFrame();
        // Moves the voice off frame 0 first, so the negative target has to bring it back rather
        // than leave it where it was.
        MixFrames(mixer, 64);
        mixer.SetPosition(voice, c.target);
        EXPECT_EQ(mixer.Position(voice), c.expectedPosition);
        EXPECT_EQ(mixer.IsPlaying(voice), c.stillPlaying);
        mixer.EndFrame();
        const auto out = MixFrames(mixer, 5);
        // A jump does not fade: the first sample mixed is already the target frame at full level.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Left(out, k), c.stillPlaying ? ClipLeft(*clip, c.expectedPosition + k) : 0.0f);
        // Still holds after mixing: the one-shot sent to 990 has reached 995 and has frames left.
        EXPECT_EQ(mixer.IsPlaying(voice), c.stillPlaying);
    }
}

TEST(Mixer, OneShotsOverlapAndFinish) {
    plat::Mixer mixer;
    const auto clip = MakeRampClip(200);
    const plat::VoiceId first = mixer.PlayOneShot(clip, 1.0f);
    mixer.EndFrame();
    const auto head = MixFrames(mixer, 50);
    // Starts while the first voice is at clip frame 50, so the two overlap with that offset.
    const plat::VoiceId second = mixer.PlayOneShot(clip, 0.5f);
    EXPECT_NE(first, second);
    mixer.EndFrame();
    const auto tail = MixFrames(mixer, 300);
    for (int k = 0; k < 50; ++k) EXPECT_EQ(Left(head, k), ClipLeft(*clip, k));
    for (int k = 0; k < 300; ++k) {
        // a is the first voice's clip frame and b the second's. The first ends at k = 150, the
        // second at k = 200, and the last 100 frames are silent.
        const std::int64_t a = 50 + k, b = k;
        const float expected =
            (a < 200 ? ClipLeft(*clip, a) : 0.0f) + (b < 200 ? 0.5f * ClipLeft(*clip, b) : 0.0f);
        ASSERT_EQ(Left(tail, k), expected) << k;
    }
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_FALSE(mixer.IsPlaying(second));
    // A voice that has played to its end reports position 0, like a stopped one.
    EXPECT_EQ(mixer.Position(first), 0);
}

TEST(Mixer, MasterVolumeAndVoiceVolumeGlideToTheirTargets) {
    plat::Mixer mixer;
    // Both channels are constant, so a change in the output comes from the gain alone.
    const auto clip = MakeClip(
        64, [](auto) { return 0.5; }, [](auto) { return -0.5; });
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    mixer.SetMasterVolume(0.5f);
    auto out = MixFrames(mixer, 256);
    for (int k = 1; k < 256; ++k) EXPECT_LE(Left(out, k), Left(out, k - 1));  // no step, a ramp down
    // 0.5 in the clip times a master volume of 0.5 is 0.25, which must be met exactly once the
    // ramp is over.
    for (int k = plat::Mixer::kGainRampFrames; k < 256; ++k) ASSERT_EQ(Left(out, k), 0.25f) << k;

    mixer.SetVolume(voice, 0.5f);
    mixer.EndFrame();
    out = MixFrames(mixer, 256);
    // The gains multiply: -0.5 times 0.5 for the voice and 0.5 for the master gives -0.125.
    for (int k = plat::Mixer::kGainRampFrames; k < 256; ++k) ASSERT_EQ(Right(out, k), -0.125f) << k;

    mixer.SetMasterVolume(0.0f);
    out = MixFrames(mixer, 256);
    for (int k = plat::Mixer::kGainRampFrames; k < 256; ++k) ASSERT_EQ(Left(out, k), 0.0f) << k;
}

TEST(Mixer, OutputPauseHoldsEveryVoice) {
    plat::Mixer mixer;
    const auto clip = MakeRampClip(1000);
    const plat::VoiceId voice = mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    MixFrames(mixer, 40);
    // Unlike pausing a voice, which goes back to where the pause was asked for, this holds voices
    // where the output's fade ended.
    mixer.SetPaused(true);
    const int fade = mixer.FadeFrames();
    const auto paused = MixFrames(mixer, 500);
    EXPECT_EQ(FirstNonZero(std::vector<float>(paused.begin() + 2 * fade, paused.end()), 0), -1);
    // The voices run on while the output fades, then hold.
    EXPECT_EQ(mixer.Position(voice), 40 + fade);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetPaused(false);
    const auto resumed = MixFrames(mixer, fade + 1);
    EXPECT_LT(Left(resumed, 0), 0.01f * ClipLeft(*clip, 40 + fade));
    // Held at 40 + fade, the voice has moved on by another fade when the output is back at full
    // level.
    EXPECT_EQ(Left(resumed, fade), ClipLeft(*clip, 40 + 2 * fade));
}

TEST(MixerLimiter, SixteenFullScaleVoicesStayInRangeWithoutSilencing) {
    plat::Mixer mixer;
    const auto clip = MakeSineClip(48000, 220.0, 1.0);
    // Sixteen copies in phase add up to a peak of 16, far beyond full scale.
    for (int i = 0; i < 16; ++i) mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    const auto out = MixFrames(mixer, 48000, 512);
    float settledPeak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_LE(std::abs(out[i]), 1.0f) << i;
        // Two samples a frame: 2 * 4800 skips the first 4800 frames, the 100 ms in which the gain
        // settles.
        if (i >= 2 * 4800) settledPeak = std::max(settledPeak, std::abs(out[i]));
    }
    // After 100 ms the gain has settled: peaks sit at the threshold, not clipped flat, not muted.
    EXPECT_LE(settledPeak, plat::Mixer::kLimiterThreshold * 1.01f);
    // The lower limit catches a limiter that stays in range merely by turning the mix down too
    // far.
    EXPECT_GE(settledPeak, plat::Mixer::kLimiterThreshold * 0.9f);
}

TEST(MixerLimiter, QuietMixPassesThroughBitExact) {
    plat::Mixer mixer;
    const auto a = MakeSineClip(4800, 440.0, 0.3);
    const auto b = MakeSineClip(4800, 660.0, 0.3);
    // With two sines of 0.3 and a ramp below 0.15, the sum stays under 0.75.
    const auto c = MakeRampClip(4800, 1.0f / 32768);  // reaches 0.146
    for (const auto& clip : {a, b, c}) mixer.Play(clip, true, 1.0f);
    mixer.EndFrame();
    // Exactly one pass of the 4800-frame loops, so output frame and clip frame are the same
    // number.
    const auto out = MixFrames(mixer, 4800, 480);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto frame = std::int64_t(i / 2);
        const int channel = int(i % 2);
        // Float addition depends on its order, so the clips are added from zero in the order they
        // were played, and the mixer has to match that to the bit.
        const float sum =
            0.0f + a->Sample(frame, channel) + b->Sample(frame, channel) + c->Sample(frame, channel);
        ASSERT_EQ(out[i], sum) << i;
    }
}

// After a loud moment (an alarm over music) the gain must come all the way back: a gain left a hair
// below unity would colour every later mix, which then no longer adds up to its loops.
TEST(MixerLimiter, GainReturnsToUnityBitExactAfterALoudPassage) {
    plat::Mixer mixer;
    const plat::VoiceId low = mixer.Play(MakeSineClip(4800, 220.0, 1.0), true, 1.0f);
    const plat::VoiceId high = mixer.Play(MakeSineClip(4800, 330.0, 1.0), true, 1.0f);
    mixer.EndFrame();
    const auto loud = MixFrames(mixer, 9600, 480);
    // Skips the first 9600 samples, or 4800 frames, and picks the sample of largest magnitude. It
    // keeps its sign, hence the abs in the check.
    const float settledPeak = *std::max_element(loud.begin() + 9600, loud.end(),
                                                [](float a, float b) { return std::abs(a) < std::abs(b); });
    ASSERT_LT(std::abs(settledPeak), 1.0f) << "the limiter holds the peaks of a sum reaching 2 down";
    mixer.Stop(low);
    mixer.Stop(high);
    const auto quiet = MakeSineClip(4800, 440.0, 0.5);
    const plat::VoiceId tone = mixer.Play(quiet, true, 1.0f);
    mixer.EndFrame();
    // Two seconds of the quiet tone alone (the gain recovers with a time constant of 150 ms); from then
    // on it passes through untouched.
    MixFrames(mixer, 96000, 480);
    // Taken before the next mix, so it names the clip frame of that mix's first sample.
    const std::int64_t at = mixer.Position(tone);
    const auto out = MixFrames(mixer, 4800, 480);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], quiet->Sample((at + std::int64_t(i / 2)) % 4800, int(i % 2))) << i;
}

TEST(Mixer, ClipsAreReleasedOnTheControlThread) {
    plat::Mixer mixer;
    auto clip = MakeRampClip(100);
    // Watches the clip without keeping it alive.
    const std::weak_ptr<plat::AudioClip> watch = clip;
    // Moving the pointer in leaves the mixer as the clip's only owner.
    mixer.PlayOneShot(std::move(clip), 1.0f);
    mixer.EndFrame();
    MixFrames(mixer, 200);  // the voice ends inside Mix
    // The 100-frame voice is over, but Mix must not free its clip: mixing belongs to the device
    // thread, where freeing memory could stall the sound.
    EXPECT_FALSE(watch.expired());
    // The control thread's next EndFrame gives up the finished voice's clip.
    mixer.EndFrame();
    EXPECT_TRUE(watch.expired());
}

TEST(Mixer, RefusesClipsWhenEveryVoiceIsBusy) {
    plat::LogCapture log;
    plat::Mixer mixer;
    const auto clip = MakeRampClip(10, 1.0f / 65536);
    // A voice is taken as soon as Play is called, so the limit is reached without an EndFrame in
    // between.
    for (int i = 0; i < plat::Mixer::kMaxVoices; ++i) ASSERT_NE(mixer.Play(clip, true, 1.0f), 0u);
    // 0 is the id for no voice: a full mixer refuses the new clip and does not cut off one that is
    // playing.
    EXPECT_EQ(mixer.Play(clip, true, 1.0f), 0u);
    EXPECT_TRUE(log.ContainsText("voices are busy"));
    EXPECT_EQ(mixer.Play(nullptr, true, 1.0f), 0u);
}

TEST(Mixer, ListenerSeesEveryCommandInOrder) {
    plat::Mixer mixer;
    std::vector<plat::MixerCommandRecord> seen;
    // Called as each command is issued: all four records are there although the test neither ends
    // a frame nor mixes.
    mixer.SetCommandListener([&](const plat::MixerCommandRecord& r) { seen.push_back(r); });
    const auto clip = MakeRampClip(100);
    const plat::VoiceId voice = mixer.Play(clip, true, 0.8f, 10);
    mixer.SetVolume(voice, 0.3f);
    mixer.Pause(voice);
    mixer.Stop(voice);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, plat::MixerCommandType::Play);
    EXPECT_EQ(seen[0].clip, "clip");
    // The start frame given to Play travels with the record.
    EXPECT_EQ(seen[0].frame, 10);
    EXPECT_FLOAT_EQ(seen[0].volume, 0.8f);
    EXPECT_EQ(seen[1].type, plat::MixerCommandType::SetVolume);
    EXPECT_EQ(seen[2].type, plat::MixerCommandType::Pause);
    EXPECT_EQ(seen[3].type, plat::MixerCommandType::Stop);
    for (const auto& r : seen) EXPECT_EQ(r.voice, voice);
}

}  // namespace
