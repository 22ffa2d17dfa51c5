#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/MixClock.h"
#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "support/ScratchDir.h"

namespace {

struct Flac {
    int rate = 0, channels = 0, format = 0;
    std::vector<float> samples;  // interleaved
    std::string title;
};

Flac ReadFlac(const std::filesystem::path& file) {
    Flac flac;
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound) return flac;
    flac.rate = info.samplerate;
    flac.channels = info.channels;
    flac.format = info.format;
    // Read to the end: a file cut short by a full disk does not know its own length.
    std::vector<float> chunk(4096 * 2);
    for (sf_count_t n; info.channels == 2 && (n = sf_readf_float(sound, chunk.data(), 4096)) > 0;)
        flac.samples.insert(flac.samples.end(), chunk.begin(), chunk.begin() + n * 2);
    if (const char* title = sf_get_string(sound, SF_STR_TITLE)) flac.title = title;
    sf_close(sound);
    return flac;
}

// Mixes like a headless run, one sixtieth of a second per frame, until `seconds`.
void MixFor(plat::Mixer& mixer, double seconds) {
    plat::MixClock clock(mixer, 0);
    for (int frame = 1; frame <= int(seconds * 60); ++frame) {
        mixer.EndFrame();
        clock.MixUntil(frame / 60.0, nullptr);
    }
}

// The ring is a twentieth of a second and the writer takes 256 frames at a time: mixing runs far ahead
// of it, and the headless clock waits for room instead of losing a frame. The file holds every frame
// of the ramp, in order, none twice.
TEST(MixRecorder, ASlowWriterLosesNothing) {
    plat::testing::ScratchDir dir;
    plat::Mixer mixer;
    // Multiples of 1/4096 are exact in 16 bits.
    mixer.Play(audiotest::MakeRampClip(1000), true, 1.0f);
    plat::MixRecorder recorder(mixer, 0.05);
    recorder.SetWriterPace(256, std::chrono::milliseconds(2));
    plat::RecordingTags tags;
    tags.title = "ramp";
    ASSERT_TRUE(recorder.Start(dir / "ramp.flac", 0, 3 * 48000, tags)) << recorder.Error();
    MixFor(mixer, 3.2);
    recorder.Finish();
    EXPECT_EQ(recorder.GetState(), plat::MixRecorder::State::Finished) << recorder.Error();
    EXPECT_EQ(recorder.FramesWritten(), 3 * 48000);
    EXPECT_EQ(mixer.RecordDropped(), 0);

    const Flac flac = ReadFlac(dir / "ramp.flac");
    EXPECT_EQ(flac.rate, 48000);
    EXPECT_EQ(flac.channels, 2);
    EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(flac.title, "ramp");
    ASSERT_EQ(flac.samples.size(), std::size_t(3 * 48000 * 2));
    for (std::size_t f = 0; f < flac.samples.size() / 2; ++f) {
        const float expected = float(f % 1000 + 1) / 4096;
        ASSERT_NEAR(flac.samples[f * 2], expected, 1.0f / 32768) << "frame " << f;
        ASSERT_NEAR(flac.samples[f * 2 + 1], -expected, 1.0f / 32768) << "frame " << f;
    }
}

TEST(MixRecorder, AFolderThatCannotBeWrittenIsAnErrorNamingTheFile) {
    plat::testing::ScratchDir dir;
    plat::Mixer mixer;
    plat::MixRecorder recorder(mixer);
    // A plain file where the folder should be.
    dir.Write("not-a-folder", "x");
    const std::filesystem::path file = dir / "not-a-folder" / "mix.flac";
    EXPECT_FALSE(recorder.Start(file, 0, 48000, {}));
    EXPECT_EQ(recorder.GetState(), plat::MixRecorder::State::Failed);
    EXPECT_NE(recorder.Error().find(file.string()), std::string::npos) << recorder.Error();
}

// Runs in a child process with a file size limit standing in for a full disk: records a minute of tone
// onto room for about ten seconds of it. Exits 0 when the recording failed, said why, and left a file
// that plays the tone up to where the disk filled; another code names what went wrong.
[[noreturn]] void RecordOntoAFullDisk(const std::filesystem::path& file) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200 * 1024, 200 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    plat::Mixer mixer;
    mixer.Play(audiotest::MakeSineClip(48000, 440, 0.5), true, 1.0f);
    plat::MixRecorder recorder(mixer);
    if (!recorder.Start(file, 0, 60 * 48000, {})) std::_Exit(2);
    MixFor(mixer, 61);
    recorder.Finish();
    if (recorder.GetState() != plat::MixRecorder::State::Failed || recorder.Error().empty()) std::_Exit(3);
    const Flac flac = ReadFlac(file);
    if (flac.channels != 2) std::_Exit(4);
    const std::size_t frames = flac.samples.size() / 2;
    if (frames < 48000 || frames >= std::size_t(60 * 48000)) std::_Exit(5);
    for (std::size_t f = 0; f < frames; f += 997) {
        const double expected = 0.5 * std::sin(2 * 3.14159265358979 * 440 * double(f) / 48000);
        if (std::abs(flac.samples[f * 2] - expected) > 2.0 / 32768) std::_Exit(6);
    }
    std::_Exit(0);
}

TEST(MixRecorderDeathTest, AFullDiskEndsInAShorterFileThatPlays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    plat::testing::ScratchDir dir;
    EXPECT_EXIT(RecordOntoAFullDisk(dir / "full.flac"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
