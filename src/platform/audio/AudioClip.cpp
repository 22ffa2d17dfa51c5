/*
 * Turns WAV bytes into clips at a requested output rate and puts packaged sounds into the resource
 * cache. WAV data passes through ParseChunks, CheckFormat and DecodeSample, then through Resample
 * if the rates differ, and ends as 16-bit or float samples depending on the source. Load and Adopt
 * share one cache key and one final step, Packaged, so a sound decoded on demand and one decoded
 * elsewhere are cached alike. Decoding errors travel as text and are logged when a packaged sound
 * is about to be cached.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>
#include <type_traits>

#include "platform/audio/ClipPreloader.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/Log.h"
#include "platform/data/FileUtil.h"
#include "platform/data/Resources.h"

namespace plat {
namespace {

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 0x34 0x12 gives 0x1234.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct WavFormat {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

// data is a view into the bytes given to ParseChunks, so those must outlive it.
struct ParsedWav {
    WavFormat format;
    std::span<const std::uint8_t> data;
};

// Returns the fmt and data chunks, or an error message without the file name.
std::optional<ParsedWav> ParseChunks(std::span<const std::uint8_t> bytes, std::string& error) {
    // The size test comes first so that the comparisons stay inside the buffer. The length stored
    // in bytes 4 to 7 is not consulted; the real buffer size decides.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // The two chunks may come in either order with others between them, which are skipped. If one
    // kind occurs twice, the later one wins.
    std::optional<WavFormat> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t offset = 12;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < 8) {
            if (format && data) break;  // stray trailing bytes after a complete file
            error = "truncated chunk header at byte " + std::to_string(offset);
            return std::nullopt;
        }
        const std::uint8_t* header = bytes.data() + offset;
        const std::string id(reinterpret_cast<const char*>(header), 4);
        const std::uint32_t size = ReadU32(header + 4);
        const std::size_t bodyStart = offset + 8;
        const std::size_t available = bytes.size() - bodyStart;
        // Compared with what is left instead of adding size to the offset, a sum that could wrap
        // where size_t has 32 bits. A chunk declaring 1000 bytes with 600 present is refused, not
        // shortened.
        if (size > available) {
            error = "truncated '" + id + "' chunk (declares " + std::to_string(size) + " bytes, " +
                    std::to_string(available) + " present)";
            return std::nullopt;
        }
        const std::uint8_t* body = bytes.data() + bodyStart;
        if (id == "fmt ") {
            // The fields read below end at byte 16.
            if (size < 16) {
                error = "'fmt ' chunk too short (" + std::to_string(size) + " bytes)";
                return std::nullopt;
            }
            WavFormat f;
            f.tag = ReadU16(body);
            f.channels = ReadU16(body + 2);
            // Capped so that a huge rate does not turn negative as an int; CheckFormat then
            // rejects it as too high.
            f.sampleRate = int(std::min<std::uint32_t>(ReadU32(body + 4), 0x7fffffff));
            f.blockAlign = ReadU16(body + 12);
            f.bitsPerSample = ReadU16(body + 14);
            // The extensible form keeps the actual encoding further in. If the chunk is too short
            // for that, the tag stays as it is and CheckFormat refuses it as unsupported.
            if (f.tag == kFormatExtensible && size >= 40) f.tag = ReadU16(body + 24);
            format = f;
        } else if (id == "data") {
            data = std::span<const std::uint8_t>(body, size);
        }
        // Chunks are padded to an even size; a missing final pad byte is tolerated.
        offset = bodyStart + size + (size & 1u);
    }
    if (!format) {
        error = "no 'fmt ' chunk";
        return std::nullopt;
    }
    if (!data) {
        error = "no 'data' chunk";
        return std::nullopt;
    }
    return ParsedWav{*format, *data};
}

// Returns the reason for refusal, so an empty result means the format can be decoded. DecodeSample
// and the frame arithmetic in FromWavBytes depend on this having passed.
std::optional<std::string> CheckFormat(const WavFormat& f) {
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        return "unsupported encoding " + std::to_string(f.tag) + " (only PCM and float)";
    if (f.channels != 1 && f.channels != 2)
        return "unsupported channel count " + std::to_string(f.channels) + " (only mono and stereo)";
    if (f.sampleRate < AudioClip::kMinSampleRate || f.sampleRate > AudioClip::kMaxSampleRate)
        return "sample rate " + std::to_string(f.sampleRate) + " Hz outside " +
               std::to_string(AudioClip::kMinSampleRate) + " … " + std::to_string(AudioClip::kMaxSampleRate) +
               " Hz";
    const bool pcmOk = f.tag == kFormatPcm && (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                                               f.bitsPerSample == 24 || f.bitsPerSample == 32);
    const bool floatOk = f.tag == kFormatFloat && (f.bitsPerSample == 32 || f.bitsPerSample == 64);
    if (!pcmOk && !floatOk) return "unsupported sample size " + std::to_string(f.bitsPerSample) + " bits";
    // Ensures samples are packed without gaps, which lets FromWavBytes step by sample size alone;
    // 24-bit stereo must give 2 * 24 / 8 = 6. It also makes blockAlign non-zero before anything
    // divides by it.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
        return "block align " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) + " bits";
    return std::nullopt;
}

// Integer samples are scaled to the range from -1 up to just below 1. Float samples keep their
// level, even beyond that range.
float DecodeSample(const std::uint8_t* p, const WavFormat& f) {
    if (f.tag == kFormatFloat) {
        if (f.bitsPerSample == 32) {
            float v;
            std::memcpy(&v, p, 4);
            // One NaN or infinity would spread through every output frame whose resampling window
            // covers it, so it becomes silence.
            return std::isfinite(v) ? v : 0.0f;
        }
        double v;
        std::memcpy(&v, p, 8);
        return std::isfinite(v) ? float(v) : 0.0f;
    }
    switch (f.bitsPerSample) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            return float(std::int16_t(ReadU16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the sign bit lands in place, and
            // the shift back by 8 extends it. FF FF FF becomes 0xFFFFFF00, which is -256, and then
            // -1.
            const std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                                std::uint32_t(p[2]) << 24) >>
                                   8;
            return float(v) / 8388608.0f;
        }
        // After CheckFormat, 32-bit integers are what is left for this case.
        default:
            return float(double(std::int32_t(ReadU32(p))) / 2147483648.0);
    }
}

// Kaiser-windowed sinc, tabulated over the distance in units of the cutoff's zero crossings.
class SincTable {
  public:
    // Counted on one side of the centre; the kernel reaches equally far on the other. kResolution
    // is the number of table steps between two crossings.
    static constexpr int kZeroCrossings = 16;
    static constexpr int kResolution = 512;

    SincTable() {
        constexpr double beta = 9.0;
        const double norm = BesselI0(beta);
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const double u = double(i) / kResolution;
            const double t = u / kZeroCrossings;
            // The test for t also covers the last table entry, where 1 - t * t is negative and has
            // no real square root.
            const double window = t >= 1.0 ? 0.0 : BesselI0(beta * std::sqrt(1.0 - t * t)) / norm;
            // At the centre the quotient would be 0 / 0; its limit is 1.
            const double sinc = u == 0.0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
            values_[i] = float(sinc * window);
        }
    }

    // The kernel is symmetric, so one half is stored and the sign dropped. Values between entries
    // are interpolated linearly: u = 0.001 scales to 0.512, which lies 51.2% of the way from entry
    // 0 to entry 1. Distances past the table give 0.
    float operator()(double u) const {
        u = std::abs(u) * kResolution;
        const std::size_t i = std::size_t(u);
        if (i + 1 >= values_.size()) return 0.0f;
        const float frac = float(u - double(i));
        return values_[i] + (values_[i + 1] - values_[i]) * frac;
    }

  private:
    // Sums the power series of the modified Bessel function, each term being the previous one
    // times (x / 2k) squared. All terms are non-negative, so nothing cancels, and the loop stops
    // once a term is too small to change the double sum.
    static double BesselI0(double x) {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 50; ++k) {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
            if (term < sum * 1e-17) break;
        }
        return sum;
    }

    // The two extra entries are the one at exactly 16 crossings and the right-hand neighbour that
    // interpolation reads there.
    std::array<float, kZeroCrossings * kResolution + 2> values_{};
};

}  // namespace

// Each output frame is a weighted average of the input frames around its position, with weights
// from the sinc kernel. Going from 96 kHz to 48 kHz, step is 2, cutoff 0.485 and halfWidth about
// 33, so each output frame draws on 65 input frames.
std::vector<float> Resample(std::span<const float> interleaved, int channels, std::int64_t outFrames) {
    const std::size_t width = std::size_t(std::max(channels, 1));
    const std::int64_t inFrames = std::int64_t(interleaved.size() / width);
    std::vector<float> out(std::size_t(std::max<std::int64_t>(outFrames, 0)) * width, 0.0f);
    // With no input, the result is silence of the requested length; with no output frames, it is
    // empty.
    if (inFrames == 0 || outFrames <= 0) return out;
    // Built on first use and shared afterwards. Initialisation of a local static is thread-safe in
    // C++, which matters because clips may be decoded on several threads.
    static const SincTable kernel;
    // Input frames per output frame, chosen so the whole clip maps onto exactly outFrames.
    const double step = double(inFrames) / double(outFrames);
    // Below the lower of the two Nyquist limits, with a little room for the transition band.
    const double cutoff = std::min(1.0, 1.0 / step) * 0.97;
    const double halfWidth = SincTable::kZeroCrossings / cutoff;
    // Room for two channels. The inner loops stop there, so further channels in the input would
    // come out as silence.
    std::array<double, 2> sums{};
    for (std::int64_t j = 0; j < outFrames; ++j) {
        const double x = double(j) * step;
        const std::int64_t first = std::int64_t(std::ceil(x - halfWidth));
        const std::int64_t last = std::int64_t(std::floor(x + halfWidth));
        sums.fill(0.0);
        double weightSum = 0.0;
        for (std::int64_t k = first; k <= last; ++k) {
            // Scaling the distance by cutoff widens the kernel when downsampling, which filters
            // out what the lower rate cannot carry.
            const double w = kernel((x - double(k)) * cutoff);
            if (w == 0.0) continue;
            // Wraps k into the clip as if it repeated. The % operator keeps the sign, hence the
            // second step: with 10 frames, k = -13 gives -3, then 7. This also holds for clips
            // shorter than the kernel, which wrap several times.
            const std::int64_t src = ((k % inFrames) + inFrames) % inFrames;
            for (std::size_t c = 0; c < width && c < sums.size(); ++c)
                sums[c] += w * interleaved[std::size_t(src) * width + c];
            weightSum += w;
        }
        // Normalising keeps DC gain exactly 1 whatever the fractional phase.
        const double scale = weightSum != 0.0 ? 1.0 / weightSum : 0.0;
        for (std::size_t c = 0; c < width && c < sums.size(); ++c)
            out[std::size_t(j) * width + c] = float(sums[c] * scale);
    }
    return out;
}

float AudioClip::Sample(std::int64_t frame, int channel) const {
    // Positions before the start or past the end read as silence, so callers need not clip their
    // range.
    if (frame < 0 || frame >= frames) return 0.0f;
    // For stereo, channel must be 0 or 1, as it is added unchecked: frame 3, channel 1 is value 7.
    // Mono ignores it.
    const std::size_t at =
        std::size_t(frame) * std::size_t(channels) + std::size_t(channels == 2 ? channel : 0);
    return format == SampleFormat::Int16 ? float(int16Samples[at]) * (1.0f / 32768.0f) : floatSamples[at];
}

void AudioClip::FadeEdges(std::int64_t rampFrames) {
    // Limited to half the clip so that the two ramps do not overlap: asking for 80 frames of a
    // 100-frame clip gives 50. A one-frame clip is left alone.
    rampFrames = std::min(rampFrames, frames / 2);
    if (rampFrames <= 0) return;
    auto scale = [&](auto& samples) {
        for (std::int64_t i = 0; i < rampFrames; ++i) {
            // Starts at 0 and stops short of 1: a ramp of 4 uses 0, 0.25, 0.5 and 0.75. The
            // outermost frames become silent. Calling FadeEdges again multiplies the ramp in a
            // second time.
            const double gain = double(i) / double(rampFrames);
            for (int c = 0; c < channels; ++c) {
                const std::size_t head = std::size_t(i) * std::size_t(channels) + std::size_t(c);
                const std::size_t tail = std::size_t(frames - 1 - i) * std::size_t(channels) + std::size_t(c);
                // The product is a double and is cast back to the list's own sample type; for
                // 16-bit samples that cuts off the fraction.
                samples[head] = static_cast<std::decay_t<decltype(samples[0])>>(samples[head] * gain);
                samples[tail] = static_cast<std::decay_t<decltype(samples[0])>>(samples[tail] * gain);
            }
        }
    };
    if (format == SampleFormat::Int16) {
        scale(int16Samples);
    } else {
        scale(floatSamples);
    }
}

namespace {

// A clip holding `interleaved` in `store`, the sample list of `format`; any channel count but mono
// reads as stereo.
template <class Sample>
std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, std::vector<Sample> interleaved,
                                       int sampleRate, SampleFormat format,
                                       std::vector<Sample> AudioClip::*store) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels == 1 ? 1 : 2;
    clip->sampleRate = sampleRate;
    clip->format = format;
    // Computed before the samples are moved away. The division rounds down, so a leftover value
    // without its partner stays in the list but belongs to no frame.
    clip->frames = std::int64_t(interleaved.size() / std::size_t(clip->channels));
    (*clip).*store = std::move(interleaved);
    return clip;
}

}  // namespace

// The samples are taken over as they are. sampleRate is recorded, not converted to, so a caller
// with another rate must resample first.
std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels,
                                                std::vector<float> interleaved, int sampleRate) {
    return FromSamples(std::move(name), channels, std::move(interleaved), sampleRate, SampleFormat::Float32,
                       &AudioClip::floatSamples);
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int channels,
                                                std::vector<std::int16_t> interleaved, int sampleRate) {
    return FromSamples(std::move(name), channels, std::move(interleaved), sampleRate, SampleFormat::Int16,
                       &AudioClip::int16Samples);
}

// Every check runs before the first sample is decoded, so a refused file costs no sample memory.
// After that, the source's rate and width choose among three endings: straight to 16-bit,
// resampled and rounded to 16-bit, or float.
std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes, std::string name,
                                                   int outputRate, std::string* error) {
    // Reads name by reference, which works because name is moved away only in the successful
    // returns.
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    // A rate of zero would otherwise pass, since the output length below is raised to at least one
    // frame.
    if (outputRate <= 0) return fail("invalid output rate " + std::to_string(outputRate));
    std::string why;
    const std::optional<ParsedWav> wav = ParseChunks(bytes, why);
    if (!wav) return fail(why);
    const WavFormat& f = wav->format;
    if (auto bad = CheckFormat(f)) return fail(*bad);
    // Has to follow CheckFormat, which rules out a blockAlign of zero.
    if (wav->data.size() % std::size_t(f.blockAlign) != 0)
        return fail("'data' chunk of " + std::to_string(wav->data.size()) +
                    " bytes is not a whole number of " + std::to_string(f.blockAlign) + "-byte frames");
    const std::int64_t inFrames = std::int64_t(wav->data.size() / std::size_t(f.blockAlign));
    if (inFrames == 0) return fail("no audio frames");
    // Checked before anything is allocated: the decoded clip is what stays in memory.
    const double seconds = double(inFrames) / double(f.sampleRate);
    if (seconds > kMaxSeconds)
        return fail("lasts " + std::to_string(std::llround(seconds)) + " s, longer than " +
                    std::to_string(kMaxSeconds) + " s");

    const std::size_t count = std::size_t(inFrames) * std::size_t(f.channels);
    const int bytesPerSample = f.bitsPerSample / 8;
    // 8-bit sources count as narrow too and are widened to 16 bits without loss: byte 192 decodes
    // to 0.5 and is stored as 16384.
    const bool narrow = f.tag == kFormatPcm && f.bitsPerSample <= 16;
    // i counts single samples, not frames; in stereo, the even ones are left and the odd ones
    // right.
    auto sampleAt = [&](std::size_t i) {
        return DecodeSample(wav->data.data() + i * std::size_t(bytesPerSample), f);
    };
    // Sources of 16 bits or fewer stay 16-bit: every decoded value is exact, and a resampled one is
    // rounded back to the grid it came from.
    auto toInt16 = [](float v) {
        // The kernel has negative lobes, so resampling can overshoot full scale. Without the
        // clamp, 1.0 would become 32768, which does not fit and would wrap to the loudest negative
        // value.
        return std::int16_t(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    };
    // At equal rates a narrow source goes straight into its final list, without a float copy twice
    // that size.
    if (f.sampleRate == outputRate && narrow) {
        std::vector<std::int16_t> samples(count);
        for (std::size_t i = 0; i < count; ++i) samples[i] = toInt16(sampleAt(i));
        return FromInt16(std::move(name), f.channels, std::move(samples), outputRate);
    }
    std::vector<float> decoded(count);
    for (std::size_t i = 0; i < count; ++i) decoded[i] = sampleAt(i);
    if (f.sampleRate != outputRate) {
        // Keeps the duration: 22050 frames at 44.1 kHz become 24000 at 48 kHz. The minimum of one
        // covers tiny clips, such as a single frame at 384 kHz, which would round from 0.125 to 0.
        const std::int64_t outFrames = std::max<std::int64_t>(
            1, std::llround(double(inFrames) * double(outputRate) / double(f.sampleRate)));
        decoded = Resample(decoded, f.channels, outFrames);
    }
    if (!narrow) return FromFloat(std::move(name), f.channels, std::move(decoded), outputRate);
    std::vector<std::int16_t> samples(decoded.size());
    std::transform(decoded.begin(), decoded.end(), samples.begin(), toInt16);
    return FromInt16(std::move(name), f.channels, std::move(samples), outputRate);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& path, int outputRate,
                                               std::string* error) {
    // Read in large blocks: byte by byte, a start-up's sounds took tens of milliseconds to read.
    std::string why;
    const std::optional<std::string> content = ReadFileBytes(path, why);
    if (!content) {
        if (error) *error = path.string() + ": " + why;
        return nullptr;
    }
    // A view of content, which must stay alive until FromWavBytes has copied the samples out.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content->data()),
                                              content->size());
    // The full path goes in as the name so that an error says which file failed. On success the
    // name is cut to the stem, so sounds/door.wav becomes door.
    auto clip = FromWavBytes(bytes, path.string(), outputRate, error);
    if (clip) clip->name = path.stem().string();
    return clip;
}

namespace {

// A decoded packaged sound as the cache keeps it: named by its resource path; one that failed is
// reported here, once, and cached as missing.
std::shared_ptr<AudioClip> Packaged(const std::string& path, std::shared_ptr<AudioClip> clip,
                                    const std::string& error) {
    if (!clip) {
        Log::Error("AudioClip: " + error);
        return nullptr;
    }
    // Replaces the name the decoder gave, such as the bare file stem from FromFile, which two
    // sounds in different folders could share.
    clip->name = path;
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodePackaged(const std::filesystem::path& file, int outputRate,
                                                     std::string* error) {
    // The comparison is exact and case-sensitive; any other extension goes to the WAV reader,
    // which judges the file by its contents.
    return file.extension() == ".ogg" ? LoadSoundFile(file, outputRate, error)
                                      : FromFile(file, outputRate, error);
}

// With the mixer at 48000, sfx/door becomes sfx/door@48000. Load and Adopt must both build their
// keys here, or one would not find what the other stored.
std::string AudioClip::CacheKey(std::string_view resourcePath) {
    // The rate is part of the key: a clip decoded for another output rate would play at the wrong pitch.
    return std::string(resourcePath) + "@" + std::to_string(Mixer::Main().OutputRate());
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    Resources& resources = Resources::Get();
    const int rate = Mixer::Main().OutputRate();
    const std::string path(resourcePath);
    // The loader captures locals by reference, so it must run before Load returns.
    return resources.GetOrLoad<AudioClip>(CacheKey(path), [&]() -> std::shared_ptr<AudioClip> {
        const std::optional<std::filesystem::path> file = resources.ResolveFile(path, {".wav", ".ogg"});
        if (!file) {
            Log::Error("AudioClip: sound not found: " + path);
            return nullptr;
        }
        std::string error;
        // The browser build ships its sounds as Ogg Vorbis, which libsndfile decodes; one queued
        // for decoding ahead has only the rest of its decode left.
        std::unique_ptr<SoundFileDecoder> started = ClipPreloader::Get().Take(path);
        // Packaged takes error by reference, so it sees the text the decode has written even
        // though the arguments are evaluated in no fixed order.
        return Packaged(path, started ? started->Finish(&error) : DecodePackaged(*file, rate, &error), error);
    });
}

void AudioClip::Adopt(std::string_view resourcePath, std::shared_ptr<AudioClip> clip,
                      const std::string& error) {
    const std::string path(resourcePath);
    // clip is moved out if the loader runs, so the loader can deliver it once. If the key is
    // already present, the clip passed in is released on return.
    Resources::Get().GetOrLoad<AudioClip>(CacheKey(path),
                                          [&] { return Packaged(path, std::move(clip), error); });
}

}  // namespace plat
