#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace plat::testing {

// A stereo tone at 48 kHz, tagged with its theme (and colour) as the record button tags a recording.
inline void WriteMix(const std::filesystem::path& file, const char* theme, double seconds,
                     const char* color = nullptr) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr) << file;
    sf_set_string(sound, SF_STR_ALBUM, theme);
    if (color) sf_set_string(sound, SF_STR_COMMENT, color);
    std::vector<float> samples(std::size_t(seconds * 48000) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * float(std::sin(double(i / 2) * 0.05));
    sf_writef_float(sound, samples.data(), sf_count_t(samples.size() / 2));
    sf_close(sound);
}

}  // namespace plat::testing
