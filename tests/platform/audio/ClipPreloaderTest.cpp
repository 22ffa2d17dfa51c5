// Compressed sounds decoded ahead a slice a frame: the clip that comes out is the one a whole decode
// gives, whether the slices finish it or a Load asks for it halfway.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"
#include "platform/data/Resources.h"
#include "support/ScratchDir.h"

namespace {

using plat::AudioClip;
using plat::ClipPreloader;

// Both the preloader and Resources are process-wide, so the fixture empties the queue before and
// after each test and puts the old roots back.
class ClipPreloaderTest : public ::testing::Test {
  protected:
    ClipPreloaderTest() : previousRoots_(plat::Resources::Get().Roots()) {
        std::filesystem::create_directories(scratch_.Path() / "Sounds");
        WriteOgg(scratch_.Path() / "Sounds/tone.ogg", kFrames);
        // An empty file will do, since the tests only expect Want to pass this sound over.
        scratch_.Write("Sounds/plain.wav", "");
        plat::Resources::Get().SetRoots({scratch_.Path()});
        ClipPreloader::Get().Clear();
    }
    ~ClipPreloaderTest() override {
        // Queued decodes refer to files in the scratch folder, so they are dropped before the
        // roots change and the folder goes.
        ClipPreloader::Get().Clear();
        plat::Resources::Get().SetRoots(previousRoots_);
    }

    // A second of a 440 Hz tone at the mixer's rate, as Ogg Vorbis.
    static void WriteOgg(const std::filesystem::path& file, int frames) {
        SF_INFO info{};
        info.samplerate = plat::Mixer::Main().OutputRate();
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                0.5f * std::sin(2 * std::numbers::pi_v<float> * 440 * float(i) / float(info.samplerate));
        // Counts frames, not samples; with one channel the two are the same.
        sf_writef_float(sound, samples.data(), frames);
        // The encoder holds back data until it is closed, so the file is complete only after this.
        sf_close(sound);
    }
    // The reference: decodes the file in one go, past both the preloader and the cache.
    std::shared_ptr<AudioClip> WholeDecode() {
        return plat::LoadSoundFile(scratch_.Path() / "Sounds/tone.ogg", plat::Mixer::Main().OutputRate());
    }

    static constexpr int kFrames = 48000;
    const plat::testing::ScratchDir scratch_;
    std::vector<std::filesystem::path> previousRoots_;
};

TEST_F(ClipPreloaderTest, SlicesDecodeTheSoundAheadAndLoadFindsItDecoded) {
    // Four names leave one entry: the duplicate is merged, and the plain WAV and the missing file
    // are not queued.
    ClipPreloader::Get().Want({"Sounds/tone", "Sounds/tone", "Sounds/plain", "Sounds/missing"});
    EXPECT_EQ(ClipPreloader::Get().Queued(), 1u) << "once each, and only what is worth decoding ahead";

    int slices = 0;
    // The limit of 100 turns a queue that stops draining into a failed check instead of a hang.
    while (ClipPreloader::Get().Queued() > 0 && slices < 100) {
        ClipPreloader::Get().Continue();
        ++slices;
    }
    // A step covers at most kFramesPerStep frames, so fewer steps than this would mean that one
    // did too much at once.
    EXPECT_GE(slices, int(kFrames / ClipPreloader::kFramesPerStep)) << "spread over frames";
    EXPECT_LT(slices, 100);
    // Checked before Load, which would put the sound in the cache itself.
    EXPECT_TRUE(plat::Resources::Get().IsCached<AudioClip>(AudioClip::CacheKey("Sounds/tone")));
    const std::shared_ptr<AudioClip> clip = AudioClip::Load("Sounds/tone");
    const std::shared_ptr<AudioClip> whole = WholeDecode();
    ASSERT_TRUE(clip && whole);
    EXPECT_EQ(clip->name, "Sounds/tone");
    EXPECT_EQ(clip->frames, whole->frames);
    EXPECT_EQ(clip->int16Samples, whole->int16Samples);
    ClipPreloader::Get().Want({"Sounds/tone"});
    EXPECT_EQ(ClipPreloader::Get().Queued(), 0u) << "already decoded";
}

TEST_F(ClipPreloaderTest, ALoadHalfwayFinishesTheDecodeAtOnceAndALeftSoundIsDropped) {
    WriteOgg(scratch_.Path() / "Sounds/other.ogg", kFrames);
    ClipPreloader::Get().Want({"Sounds/other", "Sounds/tone"});
    ClipPreloader::Get().Continue();
    // A new Want replaces the wanted list, so the sound missing from it leaves the queue even if
    // part of it is decoded.
    ClipPreloader::Get().Want({"Sounds/tone"});
    EXPECT_EQ(ClipPreloader::Get().Queued(), 1u) << "the sound no longer wanted is dropped";
    // Gets the remaining sound under way, so the Load below meets a decode in progress and has to
    // finish it.
    ClipPreloader::Get().Continue();
    const std::shared_ptr<AudioClip> clip = AudioClip::Load("Sounds/tone");
    EXPECT_EQ(ClipPreloader::Get().Queued(), 0u);
    const std::shared_ptr<AudioClip> whole = WholeDecode();
    ASSERT_TRUE(clip && whole);
    // Equal samples mean that Load carried on exactly where the last slice ended.
    EXPECT_EQ(clip->int16Samples, whole->int16Samples) << "nothing lost or read twice";
}

}  // namespace
