// Files of the baked content as the game's resource store finds them, and the WAV reader the
// content tests listen with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace content_test {

namespace fs = std::filesystem;

inline const fs::path kGenerated = DOORBEAT_GENERATED_RESOURCES;
inline const fs::path kSource = DOORBEAT_SOURCE_RESOURCES;

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The resource store searches the generated root first, then the source root.
inline std::optional<fs::path> FindFile(const std::string& path,
                                        std::initializer_list<const char*> extensions) {
    for (const fs::path& root : {kGenerated, kSource}) {
        for (const char* extension : extensions) {
            fs::path candidate = root / (path + extension);
            if (fs::is_regular_file(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

inline bool HasPicture(const std::string& path) {
    return FindFile(path, {".svg", ".png"}).has_value();
}

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

// Every packaged sound is mono 16-bit PCM at 48 kHz, the rate the mixer runs at, so none is converted
// while the game plays.
inline void ExpectGameFormat(const Wav& wav) {
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 48000);
    EXPECT_EQ(wav.bits, 16);
}

inline Wav ReadWav(const fs::path& file) {
    std::string bytes = ReadFile(file);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                     static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    auto u16 = [&](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    Wav wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt ") {
            wav.format = u16(at + 8);
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
            wav.bits = u16(at + 22);
        } else if (id == "data") {
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<int16_t>(u16(at + 8 + 2 * i));
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Jump between the last and the first sample: what a looping player hears at the seam.
inline int SeamStep(const std::vector<int16_t>& s) {
    return std::abs(s.front() - s.back());
}

// Largest step between neighbouring samples within `window` samples on either side of the seam.
inline int LargestStepNearSeam(const std::vector<int16_t>& s, size_t window) {
    int largest = 0;
    for (size_t i = 1; i < window && i < s.size(); ++i) {
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        largest = std::max(largest, std::abs(s[s.size() - i] - s[s.size() - i - 1]));
    }
    return largest;
}

inline int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Full-scale sample value of a level in dBFS.
inline int FullScaleAt(double db) {
    return static_cast<int>(32767 * std::pow(10.0, db / 20.0));
}

}  // namespace content_test
