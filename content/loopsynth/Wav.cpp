/*
 * Turns a vector of samples into a RIFF file with a 44-byte header, putting each number out byte
 * by byte so the result does not depend on the host's byte order.
 */
#include "Wav.h"

#include <fstream>
#include <stdexcept>

namespace loopsynth {
namespace {

// Low byte first, as RIFF requires: 48000 (0xBB80) goes out as 80 BB 00 00.
void Put32(std::ofstream& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t value) {
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>(value >> 8));
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
    constexpr uint32_t kRate = 48000;
    std::filesystem::create_directories(file.parent_path());
    // Written beside the target and renamed, so an interrupted build never leaves a truncated loop.
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        // The stream lives only in this block, so its buffer is flushed and the file closed before
        // the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(file.string() + ": cannot be written");
        uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36.
        Put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        Put32(out, 16);
        Put16(out, 1);  // PCM
        Put16(out, 1);  // mono
        Put32(out, kRate);
        Put32(out, kRate * 2);
        Put16(out, 2);
        Put16(out, 16);
        out.write("data", 4);
        Put32(out, dataBytes);
        for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
        if (!out) throw std::runtime_error(file.string() + ": write failed");
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace loopsynth
