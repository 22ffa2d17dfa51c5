/*
 * Builds the inputs of the audio tests in memory and collects the mixer's output. MakeWav turns a
 * WavSpec into the bytes of a WAV file by way of PutChunk and PutLE, so decoders can be run on
 * known samples. MakeClip fills a stereo clip from one function per channel, and the ramp and sine
 * clips are built on it. MixFrames then pulls a run of frames from a mixer block by block.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace audiotest {

// With encoding 3, bits has to be 32: samples are then written as four bytes each, while the
// header takes its sizes from bits.
struct WavSpec {
    std::uint16_t encoding = 1;  // 1 PCM, 3 float
    int channels = 2;
    int sampleRate = 48000;
    int bits = 16;
    bool extensible = false;
    // Chunks that readers must skip: one before "fmt " and an odd-sized one between "fmt " and "data".
    bool extraChunks = false;
    std::vector<float> samples;  // interleaved, `channels` per frame
};

// Low byte first: 0x1234 in 2 bytes gives 0x34, 0x12. Negative samples cast to unsigned keep their
// two's complement bytes.
inline void PutLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    PutLE(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    // Chunks are padded to an even length, but the size field leaves the pad out: a 5-byte body
    // says 5 and takes 6.
    if (body.size() & 1) out.push_back(0);
}

inline std::vector<std::uint8_t> MakeWav(const WavSpec& spec) {
    std::vector<std::uint8_t> fmt;
    // The extensible tag takes the place of the encoding, which then goes into the sub-format
    // further down.
    PutLE(fmt, spec.extensible ? 0xFFFE : spec.encoding, 2);
    PutLE(fmt, std::uint64_t(spec.channels), 2);
    PutLE(fmt, std::uint64_t(spec.sampleRate), 4);
    // Bytes per frame: 2 channels of 16 bits make 4.
    const int blockAlign = spec.channels * spec.bits / 8;
    PutLE(fmt, std::uint64_t(spec.sampleRate * blockAlign), 4);
    PutLE(fmt, std::uint64_t(blockAlign), 2);
    PutLE(fmt, std::uint64_t(spec.bits), 2);
    if (spec.extensible) {
        // Size of the extension that follows: 2 + 4 + 2 + 14 = 22 bytes.
        PutLE(fmt, 22, 2);
        PutLE(fmt, std::uint64_t(spec.bits), 2);
        PutLE(fmt, 3, 4);  // channel mask
        PutLE(fmt, spec.encoding, 2);
        const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    std::vector<std::uint8_t> data;
    for (float v : spec.samples) {
        if (spec.encoding == 3) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            PutLE(data, bits, 4);
        } else if (spec.bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0.0 gives 128, -1.0 gives 0, and 1.0
            // would give 256 and is clamped to 255.
            data.push_back(std::uint8_t(std::lround(std::clamp(v * 128.0f + 128.0f, 0.0f, 255.0f))));
        } else {
            const double scale = double(std::int64_t(1) << (spec.bits - 1));
            // The positive side has one step less: at 16 bits 1.0 scales to 32768 and is clamped
            // to 32767, while -1.0 fits as -32768.
            const auto q = std::int64_t(std::llround(std::clamp(double(v) * scale, -scale, scale - 1)));
            PutLE(data, std::uint64_t(q), spec.bits / 8);
        }
    }
    std::vector<std::uint8_t> body = {'W', 'A', 'V', 'E'};
    if (spec.extraChunks) PutChunk(body, "JUNK", std::vector<std::uint8_t>(6, 0));
    PutChunk(body, "fmt ", fmt);
    if (spec.extraChunks) PutChunk(body, "LIST", std::vector<std::uint8_t>(5, 'x'));
    PutChunk(body, "data", data);
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size counts from "WAVE" on, without the 8 bytes of tag and size.
    PutLE(file, body.size(), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A clip at 48 kHz whose left sample i is `left(i)` and right sample is `right(i)`.
template <class L, class R>
std::shared_ptr<plat::AudioClip> MakeClip(std::int64_t frames, L left, R right, std::string name = "clip") {
    std::vector<float> samples(std::size_t(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        samples[std::size_t(i) * 2] = float(left(i));
        samples[std::size_t(i) * 2 + 1] = float(right(i));
    }
    return plat::AudioClip::FromFloat(std::move(name), 2, std::move(samples));
}

// Distinct, exactly representable values, so an output sample tells which clip frame produced it.
inline std::shared_ptr<plat::AudioClip> MakeRampClip(std::int64_t frames, float scale = 1.0f / 4096) {
    // Counting from 1 keeps frame 0 from being silent, and the negated right channel shows up
    // swapped channels.
    return MakeClip(
        frames, [&](std::int64_t i) { return float(i + 1) * scale; },
        [&](std::int64_t i) { return -float(i + 1) * scale; });
}

inline std::shared_ptr<plat::AudioClip> MakeSineClip(std::int64_t frames, double hz, double amplitude) {
    auto wave = [=](std::int64_t i) {
        return amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / 48000.0);
    };
    return MakeClip(frames, wave, wave);
}

// Mixes `frames` frames in blocks of `block` and returns them interleaved.
inline std::vector<float> MixFrames(plat::Mixer& mixer, int frames, int block = 256) {
    std::vector<float> out(std::size_t(frames) * 2);
    for (int done = 0; done < frames; done += block) {
        // The last block may be shorter: 1000 frames in blocks of 37 are 27 full blocks and one of
        // a single frame.
        const int n = std::min(block, frames - done);
        mixer.Mix(out.data() + std::size_t(done) * 2, n);
    }
    return out;
}

}  // namespace audiotest
