/*
 * Writes audio through a WavWriter to a scratch folder and reads it back as an AudioClip,
 * comparing sample by sample. The writer goes through Open, Append and Close in that order, and
 * its file is examined only after Close. A second case checks that a failed Open names the path in
 * the log and leaves a writer that refuses frames.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace {

TEST(WavWriter, StreamedCaptureReadsBackAsWritten) {
    const plat::testing::ScratchDir scratch;
    const auto path = scratch / "capture.wav";
    std::vector<float> frames;
    for (int i = 0; i < 3000; ++i) {
        frames.push_back(float(i % 200) / 100.0f - 1.0f);
        frames.push_back(i % 2 ? 0.25f : -0.25f);
    }
    // Index 10 is the left sample of frame 5, as left and right alternate.
    frames[10] = 3.0f;  // out of range: clamped, not wrapped
    {
        plat::WavWriter writer;
        ASSERT_TRUE(writer.Open(path, 44100));
        ASSERT_TRUE(writer.Append(frames.data(), 1000));
        // The pointer counts floats and the length counts frames: 1000 stereo frames are 2000
        // floats.
        ASSERT_TRUE(writer.Append(frames.data() + 2000, 2000));
        EXPECT_EQ(writer.FramesWritten(), 3000);
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 3000u * 4u);
    std::string error;
    // Read back at the file's own rate, so no resampling is involved.
    const auto clip = plat::AudioClip::FromFile(path, 44100, &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->frames, 3000);
    EXPECT_EQ(clip->name, "capture");
    frames[10] = 1.0f;
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_NEAR(clip->Sample(std::int64_t(i / 2), int(i % 2)), frames[i], 1.0001 / 32768) << i;
}

TEST(WavWriter, UnwritablePathIsLoggedWithItsName) {
    plat::LogCapture log;
    plat::Log::SetStderrEnabled(false);
    plat::WavWriter writer;
    EXPECT_FALSE(writer.Open("/nonexistent-dir/out.wav", 48000));
    EXPECT_TRUE(log.ContainsText("/nonexistent-dir/out.wav"));
    const float frame[2] = {0, 0};
    // The writer without a file must refuse frames.
    EXPECT_FALSE(writer.Append(frame, 1));
    plat::Log::SetStderrEnabled(true);
}

}  // namespace
