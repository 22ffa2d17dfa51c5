#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Beatloom::testing {

// Writes a file below `root`, making its folders.
inline void PutFile(const std::filesystem::path& root, std::string_view relative, std::string_view content) {
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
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

}  // namespace Beatloom::testing
