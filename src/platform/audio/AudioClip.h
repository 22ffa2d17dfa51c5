#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// How a clip keeps its samples: 16-bit integers for sources of 16 bits or fewer, floats otherwise.
enum class SampleFormat : std::uint8_t { Int16, Float32 };

// Decoded sound at the mixer's output rate, kept in its source's channel count and a sample format no
// wider than the source's: a mono 16-bit loop takes a quarter of what stereo floats would. The mixer
// converts while it mixes. Resampling happens once on load.
class AudioClip {
  public:
    static constexpr int kDefaultOutputRate = 48000;
    // The rates real sound files are made at; anything outside is a broken file, and a tiny rate would
    // otherwise resample a few bytes into gigabytes.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 384000;
    // Longer sounds are refused so that a decoded clip stays bounded (ten minutes of stereo floats at
    // 48 kHz is about 230 MB).
    static constexpr int kMaxSeconds = 600;

    std::string name;
    std::int64_t frames = 0;
    int sampleRate = kDefaultOutputRate;
    // 1 (played on both sides) or 2 (left, right).
    int channels = 2;
    SampleFormat format = SampleFormat::Float32;
    // Interleaved, channels * frames values; only the one of `format` is used.
    std::vector<std::int16_t> int16Samples;
    std::vector<float> floatSamples;

    double LengthSeconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
    // Channel 0 is the left, 1 the right; a mono clip answers both from its one channel.
    float Sample(std::int64_t frame, int channel) const;
    // Ramps the first and last `rampFrames` from and to silence, so a clip played once from its start
    // to its end does not click at either (a recording starts and ends mid-wave).
    void FadeEdges(std::int64_t rampFrames);
    std::size_t SampleBytes() const {
        return int16Samples.size() * sizeof(std::int16_t) + floatSamples.size() * sizeof(float);
    }

    static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels,
                                                std::vector<float> interleaved,
                                                int sampleRate = kDefaultOutputRate);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, int channels,
                                                std::vector<std::int16_t> interleaved,
                                                int sampleRate = kDefaultOutputRate);

    // Parses a RIFF/WAVE file (PCM 8/16/24/32-bit or 32/64-bit float, mono or stereo) and resamples it
    // to `outputRate`. On failure returns null and, when `error` is given, a message that starts with
    // `name`.
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes, std::string name,
                                                   int outputRate = kDefaultOutputRate,
                                                   std::string* error = nullptr);
    // A packaged sound by resource path without extension (".wav"), decoded once at the main mixer's
    // rate and cached in the resource store. A missing or unreadable file is logged as an error
    // naming it and yields null.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    // Puts a packaged sound decoded elsewhere (DecodePackaged, on another thread) where Load finds it,
    // as Load would have cached it: named by its resource path, or, decoded into nothing, reported with
    // `error` and remembered as unreadable. Decoded at the main mixer's rate; a sound cached already stays.
    static void Adopt(std::string_view resourcePath, std::shared_ptr<AudioClip> clip,
                      const std::string& error);
    // The resource store's key of a packaged sound decoded at the main mixer's rate.
    static std::string CacheKey(std::string_view resourcePath);
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& path,
                                               int outputRate = kDefaultOutputRate,
                                               std::string* error = nullptr);
    // A packaged sound file as Load decodes it: WAV here, the browser build's Ogg Vorbis through
    // libsndfile. Touches nothing but the file, so any thread may call it.
    static std::shared_ptr<AudioClip> DecodePackaged(const std::filesystem::path& file, int outputRate,
                                                     std::string* error = nullptr);
};

// Band-limited resampling of `channels` interleaved channels to exactly `outFrames` frames. The input
// is treated as periodic, so a clip that loops seamlessly at its own rate still loops seamlessly
// afterwards.
std::vector<float> Resample(std::span<const float> interleaved, int channels, std::int64_t outFrames);

}  // namespace plat
