/*
 * Drives AudioSource through the main mixer and checks both the state it reports and the samples
 * that come out. The fixture keeps an engine and a looping 1000-frame ramp clip, and tests
 * alternate component calls with EndFrameAndMix, which hands over the frame's commands and then
 * mixes. Since the ramp's values are distinct, an output sample tells which clip frame it came
 * from. The mixer is shared between tests, so the fixture leaves it silent. The load test works on
 * a scratch folder and puts back the Resources roots it replaced.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AudioTestUtil.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

namespace {

using audiotest::MixFrames;

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Log::SetStderrEnabled(false);
        source = plat::SceneObject::Create("speaker")->AddComponent<plat::AudioSource>();
        clip = audiotest::MakeRampClip(1000);
        source->SetClip(clip);
        source->SetLoop(true);
    }
    void TearDown() override {
        // Stopped voices fade out; let them finish so the next test starts from silence.
        source->Stop();
        // The stop still has to be handed over, so this ends the frame first and then mixes just
        // the length of the fade.
        EndFrameAndMix(mixer.FadeFrames());
        plat::Log::SetStderrEnabled(true);
    }
    // What the engine and backend do at the end of every frame.
    std::vector<float> EndFrameAndMix(int frames) {
        // Voice commands reach the mix only through EndFrame; mixing first would render these
        // frames without the calls the test just made.
        mixer.EndFrame();
        return MixFrames(mixer, frames);
    }

    plat::Engine engine;
    plat::Mixer& mixer = plat::Mixer::Main();
    plat::AudioSource* source = nullptr;
    std::shared_ptr<plat::AudioClip> clip;
};

TEST_F(AudioSourceTest, PlayPauseResumeStopAndPosition) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0);
    EndFrameAndMix(480);
    EXPECT_EQ(source->TimeSamples(), 480);
    // 480 frames at 48000 per second are 0.01 s.
    EXPECT_DOUBLE_EQ(source->Time(), 0.01);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    EndFrameAndMix(480);
    // The 480 frames mixed during the pause do not count, although the fade-out is heard in them.
    EXPECT_EQ(source->TimeSamples(), 480);
    source->SetTimeSamples(900);  // while paused
    source->Resume();
    EXPECT_TRUE(source->IsPlaying());
    const auto out = EndFrameAndMix(300);
    // The resume fades in over a few milliseconds, then plays the clip as it is.
    const int faded = mixer.FadeFrames();
    EXPECT_LT(std::abs(out[0]), std::abs(clip->Sample(900, 0)) / 100);
    EXPECT_EQ(out[2 * faded], clip->Sample((900 + faded) % 1000, 0));
    EXPECT_EQ(source->TimeSamples(), 200);  // wrapped after the clip's 1000 frames

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0);
}

TEST_F(AudioSourceTest, PositionSetWhileStoppedIsWherePlayStarts) {
    source->SetTime(0.005);  // 240 frames at 48 kHz
    EXPECT_EQ(source->TimeSamples(), 240);
    source->Play();
    EXPECT_EQ(source->TimeSamples(), 240);
    // A start inside the clip fades in; the clip's own start does not.
    const int faded = mixer.FadeFrames();
    // One frame more than the fade, so that index 2 * faded, the left sample of the last frame, is
    // past it.
    const auto out = EndFrameAndMix(faded + 1);
    EXPECT_LT(std::abs(out[0]), std::abs(clip->Sample(240, 0)) / 100);
    EXPECT_EQ(out[2 * faded], clip->Sample(240 + faded, 0));
    // A restart from 0: the old voice fades out while the new one starts sharp.
    source->SetTimeSamples(0);
    source->Play();
    const auto restarted = EndFrameAndMix(faded + 1);
    // Clip frame 0 alone is 1/4096, so a larger value shows the old voice still sounding under the
    // new one.
    EXPECT_GT(std::abs(restarted[0]), std::abs(clip->Sample(0, 0)));
    // By this frame the old voice has faded to nothing and a single clip sample remains.
    EXPECT_EQ(restarted[2 * faded], clip->Sample(faded, 0));
}

TEST_F(AudioSourceTest, VolumeAppliesToThePlayingVoice) {
    source->SetVolume(1.5f);
    // Volumes above 1 are clamped, so 1.5 reads back as 1.
    EXPECT_EQ(source->Volume(), 1.0f);
    source->Play();
    source->SetVolume(0.5f);
    const auto out = EndFrameAndMix(200);
    // Clip frame 150 holds 151/4096; half of it is still exact in a float, so the comparison can
    // be exact.
    EXPECT_EQ(out[2 * 150], 0.5f * clip->Sample(150, 0));
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStops) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());

    auto* other = plat::SceneObject::Create("other")->AddComponent<plat::AudioSource>();
    other->SetClip(clip);
    other->Play();
    other->PlayOneShot(clip);
    // Only 10 of the clip's 1000 frames are used up, so the silence below comes from the destroy
    // and not from the clip running out.
    EndFrameAndMix(10);
    plat::SceneObject::Destroy(&other->GameObject());
    engine.StepFrames(1);
    // Silent once the stops have faded out.
    const auto out = EndFrameAndMix(mixer.FadeFrames() + 100);
    for (std::size_t i = 2 * std::size_t(mixer.FadeFrames()); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

TEST_F(AudioSourceTest, ClipChangeStopsAndNoClipPlaysNothing) {
    source->Play();
    source->SetClip(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioClipLoad, ResolvesCachesAndReportsBadFiles) {
    plat::LogCapture log;
    plat::Log::SetStderrEnabled(false);
    const plat::testing::ScratchDir scratch;
    const auto root = scratch.Path();
    std::filesystem::create_directories(root / "Sounds");
    audiotest::WavSpec spec;
    spec.sampleRate = 24000;
    // 2400 stereo frames at 24 kHz last a tenth of a second, which makes 4800 frames at 48 kHz.
    spec.samples = std::vector<float>(2400 * 2, 0.25f);
    const auto bytes = audiotest::MakeWav(spec);
    std::ofstream(root / "Sounds/beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The file exists and starts with the right tags, so it is found and then fails in the
    // decoder, unlike the missing sound.
    std::ofstream(root / "Sounds/broken.wav", std::ios::binary) << "RIFF....WAVEjunk";

    plat::Resources& resources = plat::Resources::Get();
    const auto previousRoots = resources.Roots();
    resources.SetRoots({root});
    const auto beep = plat::AudioClip::Load("Sounds/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "Sounds/beep");
    EXPECT_EQ(beep->frames, 4800);  // resampled to the mixer's 48 kHz
    // Compares pointers: the second Load must return the same clip object, not an equal copy.
    EXPECT_EQ(plat::AudioClip::Load("Sounds/beep"), beep);

    EXPECT_FALSE(plat::AudioClip::Load("Sounds/missing"));
    EXPECT_TRUE(log.Contains(plat::LogLevel::Error, "AudioClip: sound not found: Sounds/missing"));
    EXPECT_FALSE(plat::AudioClip::Load("Sounds/broken"));
    EXPECT_TRUE(log.ContainsText("broken.wav: "));
    EXPECT_FALSE(plat::AudioClip::Load("../Sounds/beep"));
    resources.SetRoots(previousRoots);
    plat::Log::SetStderrEnabled(true);
}

}  // namespace
