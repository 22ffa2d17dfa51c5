/*
 * Checks how WAV bytes become an AudioClip: decoding of several sample formats, refusal of
 * malformed files and resampling to the output rate. The tests build their input in memory from a
 * WavSpec, some patch single bytes of it, and they then read the clip back through Sample. Where
 * source and output rates are both 48000 the samples are compared exactly; after resampling they
 * are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"

namespace {

using audiotest::MakeWav;
using audiotest::WavSpec;

// Values exact in every supported encoding, so decoding can be compared bit for bit.
const std::vector<float> kFrames = {0.5f, -0.25f, 0.125f, -1.0f, 0.0f, 0.75f};

// Encoding 1 is integer PCM and 3 is IEEE float, as in the WAV format. The three int parameters
// are channels, bits and rate, in that order; the compiler will not notice if they are swapped.
WavSpec Spec(std::uint16_t encoding, int channels, int bits, int sampleRate, std::vector<float> samples) {
    WavSpec spec;
    spec.encoding = encoding;
    spec.channels = channels;
    spec.bits = bits;
    spec.sampleRate = sampleRate;
    spec.samples = std::move(samples);
    return spec;
}

// Clips keep their channels, and sources of 16 bits or fewer stay 16-bit: a quarter of stereo floats.
TEST(AudioClipWav, DecodesEncodingsAndLayoutsInTheirOwnChannelsAndWidth) {
    const struct {
        const char* label;
        std::uint16_t encoding;
        int channels;
        int bits;
        bool extensible;
        bool extraChunks;
    } cases[] = {
        {"mono 16-bit", 1, 1, 16, false, false},      {"stereo 16-bit", 1, 2, 16, false, false},
        {"stereo 24-bit", 1, 2, 24, false, false},    {"stereo 32-bit PCM", 1, 2, 32, false, false},
        {"mono 8-bit", 1, 1, 8, false, false},        {"stereo float", 3, 2, 32, false, false},
        {"extensible 24-bit", 1, 2, 24, true, false}, {"extra and odd-sized chunks", 1, 2, 16, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WavSpec spec = Spec(c.encoding, c.channels, c.bits, 48000, kFrames);
        spec.extensible = c.extensible;
        spec.extraChunks = c.extraChunks;
        const auto bytes = MakeWav(spec);
        std::string error;
        const auto clip = plat::AudioClip::FromWavBytes(bytes, "tone.wav", 48000, &error);
        ASSERT_TRUE(clip) << error;
        // The same six samples make 6 mono frames or 3 stereo frames.
        const std::size_t frames = kFrames.size() / std::size_t(c.channels);
        ASSERT_EQ(clip->frames, std::int64_t(frames));
        EXPECT_EQ(clip->sampleRate, 48000);
        EXPECT_EQ(clip->channels, c.channels);
        // Only integer PCM of up to 16 bits is kept as 16-bit. For example, the mono 8-bit clip
        // takes 6 * 1 * 2 = 12 bytes and the stereo float clip 3 * 2 * 4 = 24.
        const bool narrow = c.encoding == 1 && c.bits <= 16;
        EXPECT_EQ(clip->format, narrow ? plat::SampleFormat::Int16 : plat::SampleFormat::Float32);
        EXPECT_EQ(clip->SampleBytes(), frames * std::size_t(c.channels) * (narrow ? 2u : 4u));
        for (std::size_t f = 0; f < frames; ++f) {
            const float left = kFrames[f * std::size_t(c.channels)];
            // Asking a mono clip for channel 1 must give the same sample as channel 0.
            const float right = c.channels == 2 ? kFrames[f * 2 + 1] : left;
            EXPECT_EQ(clip->Sample(std::int64_t(f), 0), left) << "frame " << f;
            EXPECT_EQ(clip->Sample(std::int64_t(f), 1), right) << "frame " << f;
        }
    }
}

TEST(AudioClipWav, RejectsMalformedFilesNamingThem) {
    const WavSpec good = Spec(1, 2, 16, 48000, kFrames);
    const auto valid = MakeWav(good);
    auto truncated = valid;
    // Cuts into the sample data while the chunk header still declares the full length.
    truncated.resize(truncated.size() - 3);
    auto notRiff = valid;
    notRiff[0] = 'X';
    auto noFmt = valid;
    std::copy_n("abcd", 4, noFmt.begin() + 12);  // renames the fmt chunk
    auto badAlign = valid;
    // Offset 32 is the 12-byte RIFF header, the 8-byte chunk header and 12 bytes of the fmt body.
    // The value is little-endian, so changing its low byte is enough.
    badAlign[32] = 3;  // block align of a stereo 16-bit file is 4
    WavSpec sixChannels = good;
    // Six samples are exactly one frame of six channels, so the channel count is the only thing
    // wrong.
    sixChannels.channels = 6;
    WavSpec twelveBits = good;
    twelveBits.bits = 12;
    WavSpec empty = good;
    empty.samples.clear();
    WavSpec halfFrame = good;
    // Seven samples in stereo are three and a half frames.
    halfFrame.samples.push_back(0.5f);
    // A tiny declared rate once resampled a few kilobytes into gigabytes.
    WavSpec oneHertz = good;
    oneHertz.sampleRate = 1;
    WavSpec belowRealRates = good;
    belowRealRates.sampleRate = plat::AudioClip::kMinSampleRate - 1;
    WavSpec aboveRealRates = good;
    aboveRealRates.sampleRate = plat::AudioClip::kMaxSampleRate + 1;
    // One frame past the longest sound, at the lowest rate and narrowest samples: under 5 MB of file.
    WavSpec tooLong =
        Spec(1, 1, 8, plat::AudioClip::kMinSampleRate,
             std::vector<float>(std::size_t(plat::AudioClip::kMinSampleRate) * plat::AudioClip::kMaxSeconds +
                                    plat::AudioClip::kMinSampleRate,
                                0.0f));

    // fragment is the part of the message that shows the file was refused for the intended reason.
    // The tooLong clip holds 8000 * 600 + 8000 = 4,808,000 one-byte samples, which is 601 s. The
    // header-only case stops after 20 bytes, just behind the fmt chunk's own header.
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    } cases[] = {
        {"truncated data", truncated, "truncated 'data' chunk"},
        {"header only", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 20), "truncated"},
        {"not RIFF", notRiff, "not a RIFF/WAVE file"},
        {"too short", {'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {"no fmt", noFmt, "no 'fmt ' chunk"},
        {"block align", badAlign, "block align"},
        {"six channels", MakeWav(sixChannels), "channel count 6"},
        {"12-bit", MakeWav(twelveBits), "sample size 12"},
        {"no frames", MakeWav(empty), "no audio frames"},
        {"partial frame", MakeWav(halfFrame), "whole number"},
        {"1 Hz", MakeWav(oneHertz), "sample rate 1 Hz outside"},
        {"below real rates", MakeWav(belowRealRates), "sample rate 7999 Hz outside"},
        {"above real rates", MakeWav(aboveRealRates), "sample rate 384001 Hz outside"},
        {"too long", MakeWav(tooLong), "lasts 601 s, longer than 600 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_FALSE(plat::AudioClip::FromWavBytes(c.bytes, "Themes/a/b.wav", 48000, &error));
        // rfind with position 0 can only match at the start, so this requires the given name to
        // come first in the message.
        EXPECT_EQ(error.rfind("Themes/a/b.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(AudioClipWav, AcceptsTheLowestAndHighestRealRates) {
    for (const int rate : {plat::AudioClip::kMinSampleRate, plat::AudioClip::kMaxSampleRate}) {
        SCOPED_TRACE(rate);
        // A hundredth of a second is 80 samples at the lowest rate and 3840 at the highest. Both
        // limits are themselves accepted, and both clips must come out at the same length.
        const auto bytes = MakeWav(Spec(1, 1, 16, rate, std::vector<float>(std::size_t(rate) / 100, 0.25f)));
        std::string error;
        const auto clip = plat::AudioClip::FromWavBytes(bytes, "edge.wav", 48000, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frames, 480);  // a hundredth of a second at the output rate
    }
}

TEST(AudioClipWav, MissingFileNamesThePath) {
    std::string error;
    EXPECT_FALSE(plat::AudioClip::FromFile("/nonexistent/loop.wav", 48000, &error));
    EXPECT_NE(error.find("/nonexistent/loop.wav"), std::string::npos) << error;
}

std::vector<float> MonoSine(int rate, int frames, double hz) {
    std::vector<float> v(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[std::size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate));
    return v;
}

TEST(AudioClipResample, KeepsLengthAndFrequencyAcrossTheLoopSeam) {
    // Each clip holds a whole number of cycles, so as a loop it is periodic; the resampled clip must
    // match the ideal sine everywhere, including the first and last frames where the loop wraps.
    const struct {
        int rate;
        int frames;
        double hz;
        // Source frames * 48000 / rate: 11025 frames at 22050 Hz last half a second and become
        // 24000.
        std::int64_t expectedFrames;
    } cases[] = {
        {44100, 44100, 1000.0, 48000},
        {22050, 11025, 440.0, 24000},
        {96000, 9600, 5000.0, 4800},
        {44100, 4410, 15000.0, 4800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.hz) + " Hz tone");
        // Uses 32-bit float samples because a 16-bit clip would be rounded to steps of about
        // 0.00003, which would eat into the tolerance below.
        const auto bytes = MakeWav(Spec(3, 1, 32, c.rate, MonoSine(c.rate, c.frames, c.hz)));
        std::string error;
        const auto clip = plat::AudioClip::FromWavBytes(bytes, "sine", 48000, &error);
        ASSERT_TRUE(clip) << error;
        ASSERT_EQ(clip->frames, c.expectedFrames);
        double worst = 0;
        for (std::int64_t i = 0; i < clip->frames; ++i) {
            // The ideal is computed from the output frame's own time, so a shift or drift in the
            // resampled clip counts as an error, not only a wrong level.
            const double ideal = 0.5 * std::sin(2 * std::numbers::pi * c.hz * double(i) / 48000.0);
            worst = std::max(worst, std::abs(clip->Sample(i, 0) - ideal));
        }
        EXPECT_LT(worst, 1e-4);  // about -80 dB; a cubic interpolator misses this at 15 kHz
    }
}

TEST(AudioClipResample, LengthRoundsToTheNearestOutputFrame) {
    const auto bytes = MakeWav(Spec(1, 1, 16, 44100, std::vector<float>(1001, 0.25f)));
    // Also shows that a caller who does not want the message may pass a null error pointer.
    const auto clip = plat::AudioClip::FromWavBytes(bytes, "dc", 48000, nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames, 1090);  // 1001 * 48000 / 44100 = 1089.5...
    // A constant stays constant: the kernel's weights are normalised.
    // A 16-bit source stays 16-bit after resampling, rounded back to its grid.
    EXPECT_EQ(clip->format, plat::SampleFormat::Int16);
    // The tolerance is one 16-bit step. The first and last frames are included, where a kernel
    // that ran out of samples at the ends would let the level sag.
    for (std::int64_t i = 0; i < clip->frames; ++i) EXPECT_NEAR(clip->Sample(i, 0), 0.25f, 1.0f / 32768);
}

}  // namespace
