#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The same decode a slice at a time, so that a long one spreads over frames: each Continue reads up to
// `frames` more frames of the file, and Finish reads what is left and makes the clip.
class SoundFileDecoder {
  public:
    SoundFileDecoder(const std::filesystem::path& file, int outputRate);
    ~SoundFileDecoder();
    SoundFileDecoder(const SoundFileDecoder&) = delete;
    SoundFileDecoder& operator=(const SoundFileDecoder&) = delete;

    // False once the file is read to its end (or cannot be read): Finish has no more to read.
    bool Continue(std::int64_t frames);
    // Null, with `error` saying why, for a file that cannot be read as sound.
    std::shared_ptr<AudioClip> Finish(std::string* error = nullptr);

  private:
    struct Open;
    std::unique_ptr<Open> open_;
    std::filesystem::path file_;
    int outputRate_;
    std::vector<float> samples_;
    std::string failure_;
    bool ended_ = false;
};

}  // namespace plat
