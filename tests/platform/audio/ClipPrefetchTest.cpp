// Sounds decoded on a worker while the game thread does something else: once installed, Load hands out
// the clip a decode of its own would give, without reading the file again, and reports a broken or
// missing sound as it always does, once.
#include "platform/audio/ClipPrefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

namespace {

using plat::AudioClip;
using plat::ClipPrefetch;

// Points Resources at a scratch folder with one good and one broken sound and captures the log.
// Roots, output rate and stderr logging outlive a test, so the destructor puts them back.
class ClipPrefetchTest : public ::testing::Test {
  protected:
    ClipPrefetchTest() : previousRoots_(plat::Resources::Get().Roots()) {
        audiotest::WavSpec tone;
        tone.channels = 1;
        tone.sampleRate = 44100;  // resampled on the worker
        // 4410 mono samples at 44.1 kHz, a tenth of a second, as a ramp that repeats every 100
        // samples and peaks just under 0.25.
        for (int i = 0; i < 4410; ++i) tone.samples.push_back(0.25f * float(i % 100) / 100.0f);
        const std::vector<std::uint8_t> bytes = audiotest::MakeWav(tone);
        std::filesystem::create_directories(scratch_.Path() / "Sounds");
        std::ofstream(scratch_.Path() / "Sounds/tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The file can be found but not decoded, which keeps this case apart from the missing
        // sound.
        scratch_.Write("Sounds/broken.wav", "RIFF but nothing else");
        plat::Resources::Get().SetRoots({scratch_.Path()});
        plat::Log::SetStderrEnabled(false);
    }
    ~ClipPrefetchTest() override {
        plat::Log::SetStderrEnabled(true);
        plat::Mixer::Main().SetOutputRate(AudioClip::kDefaultOutputRate);
        // Runs before the members are destroyed, so Resources has let go of the scratch folder by
        // the time scratch_ goes.
        plat::Resources::Get().SetRoots(previousRoots_);
    }
    int Errors() const {
        int count = 0;
        for (const plat::LogLine& line : log_.Lines()) count += line.level == plat::LogLevel::Error ? 1 : 0;
        return count;
    }

    const plat::testing::ScratchDir scratch_;
    std::vector<std::filesystem::path> previousRoots_;
    plat::LogCapture log_;
};

TEST_F(ClipPrefetchTest, LoadFindsTheSoundsDecodedAheadAndTheFaultsReportedOnce) {
    // The reference decode is made now, because the file is removed further down. It uses the
    // mixer's rate, as Load does.
    const std::shared_ptr<AudioClip> own =
        AudioClip::FromFile(scratch_.Path() / "Sounds/tone.wav", plat::Mixer::Main().OutputRate());
    ASSERT_TRUE(own);
    ClipPrefetch prefetch({"Sounds/tone", "Sounds/broken", "Sounds/missing"});
    prefetch.Install();
    // The missing sound is not counted here; it is reported when Load asks for it.
    EXPECT_EQ(Errors(), 1) << "the broken sound, told at once";
    EXPECT_TRUE(log_.ContainsText("broken.wav"));
    // With the file gone, a Load that went back to disk would fail, so a clip can only come from
    // the prefetch.
    std::filesystem::remove(scratch_.Path() / "Sounds/tone.wav");
    const std::shared_ptr<AudioClip> tone = AudioClip::Load("Sounds/tone");
    ASSERT_TRUE(tone) << "decoded ahead: the file is not read again";
    EXPECT_EQ(tone->name, "Sounds/tone");
    EXPECT_EQ(tone->sampleRate, own->sampleRate);
    EXPECT_EQ(tone->int16Samples, own->int16Samples);
    EXPECT_FALSE(AudioClip::Load("Sounds/broken"));
    EXPECT_EQ(Errors(), 1) << "not decoded and told again";
    EXPECT_FALSE(AudioClip::Load("Sounds/missing"));
    EXPECT_TRUE(log_.Contains(plat::LogLevel::Error, "AudioClip: sound not found: Sounds/missing"));
}

TEST_F(ClipPrefetchTest, SoundsDecodedForARateTheMixerNoLongerRunsAtAreDecodedAgainByLoad) {
    ClipPrefetch prefetch({"Sounds/tone"});
    // The rate changes between the request and Install, so a clip prepared for the earlier rate
    // must not be handed out.
    plat::Mixer::Main().SetOutputRate(44100);  // the device opened at its own rate
    prefetch.Install();
    const std::shared_ptr<AudioClip> tone = AudioClip::Load("Sounds/tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->sampleRate, 44100);
    // At 44.1 kHz the file's own 4410 frames stay as they are; a clip for 48 kHz would have 4800.
    EXPECT_EQ(tone->frames, 4410);
}

}  // namespace
