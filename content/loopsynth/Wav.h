#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace loopsynth {

// Writes mono 16-bit PCM at 48 kHz; throws std::runtime_error naming the file when it cannot.
void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples);

}  // namespace loopsynth
