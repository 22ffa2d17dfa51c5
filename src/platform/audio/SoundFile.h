#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace plat {

// What a sound file (FLAC, WAV, anything libsndfile reads) says about itself: its length, rate,
// channels and tags.
struct SoundFileInfo {
    std::int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string title;
    std::string album;
    std::string comment;

    double Seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Empty, with `error` saying why, for a file that cannot be read as sound.
std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file,
                                               std::string* error = nullptr);

// Decodes a whole sound file into a 16-bit clip at `outputRate` (resampled when the file's differs).
std::shared_ptr<AudioClip> LoadSoundFile(const std::filesystem::path& file, int outputRate,
                                         std::string* error = nullptr);

}  // namespace plat
