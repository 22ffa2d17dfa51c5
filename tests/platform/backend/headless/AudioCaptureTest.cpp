#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "support/ScratchDir.h"

namespace {

// A stereo clip silent but for one click per channel at frame 0: `left` and `right` pick the channels.
std::shared_ptr<plat::AudioClip> ClickClip(std::int64_t frames, float left, float right, const char* name) {
    std::vector<float> samples(std::size_t(frames) * 2, 0.0f);
    samples[0] = left;
    samples[1] = right;
    return plat::AudioClip::FromFloat(name, 2, std::move(samples));
}

std::vector<std::size_t> ClickFrames(const std::vector<std::array<float, 2>>& frames, int channel) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i][std::size_t(channel)] > 0.03f) at.push_back(i);
    }
    return at;
}

class HeadlessAudio : public ::testing::Test {
  protected:
    void SetUp() override { plat::Log::SetStderrEnabled(false); }
    void TearDown() override { plat::Log::SetStderrEnabled(true); }

    plat::AudioSource* MakeSource(const char* name, std::shared_ptr<plat::AudioClip> clip) {
        auto* source = plat::SceneObject::Create(name)->AddComponent<plat::AudioSource>();
        source->SetClip(std::move(clip));
        source->SetLoop(true);
        return source;
    }

    static plat::HeadlessOptions Options(double frameSeconds, std::filesystem::path wav = {}) {
        plat::HeadlessOptions options;
        options.frameSeconds = frameSeconds;
        options.wavFile = std::move(wav);
        return options;
    }

    plat::testing::ScratchDir dir_;
};

TEST_F(HeadlessAudio, LoopsStartedInOneFrameStaySampleAligned) {
    const auto wav = dir_ / "capture.wav";
    constexpr std::int64_t kLoopFrames = 1000;  // not a multiple of the 800 frames mixed per frame
    {
        plat::Engine engine;
        plat::HeadlessBackend backend(engine, Options(1.0 / 60.0, wav));
        backend.StepFrames(3);
        // Issued between frames 3 and 4, after different amounts of the clip budget: one batch.
        MakeSource("Left", ClickClip(kLoopFrames, 0.5f, 0, "left"))->Play();
        MakeSource("Right", ClickClip(kLoopFrames, 0, 0.5f, "right"))->Play();
        backend.StepFrames(12);
        EXPECT_EQ(backend.MixedFrames(), 15 * 800);
    }
    const auto frames = plat::testing::ReadStereoWav(wav);
    ASSERT_EQ(frames.size(), 15u * 800u);
    const auto left = ClickFrames(frames, 0);
    const auto right = ClickFrames(frames, 1);
    ASSERT_GE(left.size(), 9u);
    EXPECT_EQ(left, right);
    // The first click lands where the mix of the frame that handed over the commands begins.
    EXPECT_EQ(left.front(), 3u * 800u);
    for (std::size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i] - left[i - 1], std::size_t(kLoopFrames));
}

TEST_F(HeadlessAudio, MixesTheRealTimeOfEveryFrameCarryingFractions) {
    const struct {
        double frameSeconds;
        int frames;
        std::int64_t mixed;
    } cases[] = {
        {1.0 / 60.0, 60, 48000},                           // 800 a frame
        {1.0 / 30.0, 3, 4800},   {1.0 / 44.0, 44, 48000},  // 1090.9 a frame: fractions must add up, not drift
        {1.0 / 44.0, 1, 1090},   {1.0 / 7.0, 7, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        plat::Engine engine;
        plat::HeadlessBackend backend(engine, Options(c.frameSeconds));
        backend.StepFrames(c.frames);
        EXPECT_EQ(backend.MixedFrames(), c.mixed);
    }
}

TEST_F(HeadlessAudio, PauseAndResumeKeepThePlayPosition) {
    const auto wav = dir_ / "pause.wav";
    auto clip = ClickClip(48000, 0.5f, 0.5f, "long");
    for (const bool wholeOutput : {true, false}) {
        SCOPED_TRACE(wholeOutput ? "output paused (window lost focus)" : "source paused");
        plat::Engine engine;
        plat::HeadlessBackend backend(engine, Options(1.0 / 60.0, wav));
        plat::AudioSource* source = MakeSource("Loop", clip);
        source->Play();
        backend.StepFrames(10);
        const std::int64_t before = source->TimeSamples();
        EXPECT_EQ(before, 10 * 800);  // commands issued before a frame are mixed from its start
        if (wholeOutput) {
            plat::Mixer::Main().SetPaused(true);
        } else {
            source->Pause();
        }
        backend.StepFrames(30);
        // A paused source keeps the position it paused at; a paused output lets it run on while it fades.
        const std::int64_t held = before + (wholeOutput ? plat::Mixer::Main().FadeFrames() : 0);
        EXPECT_EQ(source->TimeSamples(), held);
        if (wholeOutput) {
            plat::Mixer::Main().SetPaused(false);
        } else {
            source->Resume();
        }
        backend.StepFrames(10);
        EXPECT_EQ(source->TimeSamples(), held + 10 * 800);
        EXPECT_TRUE(source->IsPlaying());
    }
}

// The main mixer serves every run of a process. A run that ends with a loop sounding, with or without
// the master volume down (the global sound switch off), leaves nothing of it behind: the next run starts
// silent and at full master volume, as a fresh process would.
TEST_F(HeadlessAudio, ARunLeavesNothingOnTheMainMixerForTheNext) {
    const auto steady = [](const char* name) {
        return plat::AudioClip::FromFloat(name, 2, std::vector<float>(2 * 4800, 0.25f));
    };
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "master volume left at 0" : "a loop left sounding");
        const auto wav = dir_ / "next.wav";
        {
            plat::Engine engine;
            plat::HeadlessBackend backend(engine, Options(1.0 / 60.0));
            MakeSource("Music", steady("music"))->Play();
            backend.StepFrames(3);
            if (switchedOff) plat::Mixer::Main().SetMasterVolume(0);
            backend.StepFrames(1);
        }
        {
            plat::Engine engine;
            plat::HeadlessBackend backend(engine, Options(1.0 / 60.0, wav));
            backend.StepFrames(3);
            plat::AudioSource* own = MakeSource("Own", steady("own"));
            own->SetLoop(false);
            own->Play();
            backend.StepFrames(3);
        }
        const auto heard = plat::testing::ReadStereoWav(wav);
        ASSERT_EQ(heard.size(), 6u * 800u);
        for (std::size_t i = 0; i < 3u * 800u; ++i) ASSERT_EQ(heard[i][0], 0.0f) << "frame " << i;
        EXPECT_NEAR(heard[3u * 800u + 100][0], 0.25f, 1.0f / 32768) << "the run's own sound at full volume";
    }
}

}  // namespace
