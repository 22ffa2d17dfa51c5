#pragma once
// Reads a recording the record button wrote, as stereo frames of floats.
#include <sndfile.h>

#include <array>
#include <filesystem>
#include <vector>

namespace doorbeat::testing {

inline std::vector<std::array<float, 2>> ReadFlac(const std::filesystem::path& file) {
    std::vector<std::array<float, 2>> frames;
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound || info.channels != 2) return frames;
    for (std::array<float, 2> frame; sf_readf_float(sound, frame.data(), 1) == 1;) frames.push_back(frame);
    sf_close(sound);
    return frames;
}

}  // namespace doorbeat::testing
