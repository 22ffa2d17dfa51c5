#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace plat::testing {

// Writes a file below `root`, making its folders, and returns its path.
inline std::filesystem::path PutFile(const std::filesystem::path& root, std::string_view relative,
                                     std::string_view content) {
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty picture the store can read the size of.
inline std::string SvgPicture(int width, int height) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"></svg>";
}

// Mono 16-bit 48 kHz: `firstSample` (-1..1) on the first frame, silence after it.
inline std::string MonoWav(int frames, float firstSample = 0) {
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string wav = "RIFF";
    le(wav, 36 + frames * 2, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, 48000, 4);
    le(wav, 96000, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, frames * 2, 4);
    le(wav, static_cast<std::uint32_t>(static_cast<std::int16_t>(firstSample * 32767)) & 0xFFFF, 2);
    wav.append(static_cast<std::size_t>(frames - 1) * 2, '\0');
    return wav;
}

// The frames of a 16-bit stereo WAV file as {left, right} in -1..1; empty when it has no data chunk.
inline std::vector<std::array<float, 2>> ReadStereoWav(const std::filesystem::path& file) {
    const std::string bytes = ReadAll(file);
    std::vector<std::array<float, 2>> frames;
    std::size_t at = 12;  // past "RIFF", its size and "WAVE"
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t end = std::min(bytes.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 4 <= end; i += 4) {
                std::int16_t left = 0, right = 0;
                std::memcpy(&left, bytes.data() + i, 2);
                std::memcpy(&right, bytes.data() + i + 2, 2);
                frames.push_back({static_cast<float>(left) / 32767.0f, static_cast<float>(right) / 32767.0f});
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return frames;
}

}  // namespace plat::testing
