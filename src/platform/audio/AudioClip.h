#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Decoded sound: stereo float frames at the mixer's output rate. Decoding and resampling happen
// once on load so the mixer only ever copies samples.
class AudioClip {
  public:
    static constexpr int kDefaultOutputRate = 48000;

    std::string name;
    std::int64_t frames = 0;
    int sampleRate = kDefaultOutputRate;
    // Interleaved left/right, 2 * frames values.
    std::vector<float> samples;

    double LengthSeconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }

    // Parses a RIFF/WAVE file (PCM 8/16/24/32-bit or 32/64-bit float, mono or stereo) and converts it
    // to stereo at `outputRate`. On failure returns null and, when `error` is given, a message that
    // starts with `name`.
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes, std::string name,
                                                   int outputRate = kDefaultOutputRate,
                                                   std::string* error = nullptr);
    // A packaged sound by resource path without extension (".wav"), decoded once at the main mixer's
    // rate and cached in the resource store. A missing or unreadable file is logged as an error
    // naming it and yields null.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& path,
                                               int outputRate = kDefaultOutputRate,
                                               std::string* error = nullptr);
};

// Band-limited resampling of interleaved stereo to exactly `outFrames` frames. The input is treated
// as periodic, so a clip that loops seamlessly at its own rate still loops seamlessly afterwards.
std::vector<float> ResampleStereo(std::span<const float> interleaved, std::int64_t outFrames);

}  // namespace plat
