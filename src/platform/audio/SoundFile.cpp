/*
 * Reads mono or stereo sounds through libsndfile, either for their length and tags alone or as a
 * whole 16-bit clip. Decoding gathers interleaved floats in samples_: Continue appends a bounded
 * slice, and Finish drains the rest, resamples if the rates differ, narrows to 16 bits and builds
 * the clip. LoadSoundFile is that same path with no slices beforehand. A failure found in the
 * constructor is kept in failure_ and reported only by Finish, with ended_ holding off reads until
 * then.
 */
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {
namespace {

// Closes the file when it goes out of scope.
struct OpenSound {
    SNDFILE* sound = nullptr;
    SF_INFO info{};

    explicit OpenSound(const std::filesystem::path& file) {
        sound = sf_open(file.string().c_str(), SFM_READ, &info);
    }
    ~OpenSound() {
        if (sound) sf_close(sound);
    }
    OpenSound(const OpenSound&) = delete;
    OpenSound& operator=(const OpenSound&) = delete;

    std::string Tag(int which) const {
        // libsndfile returns null for a tag the file lacks, and a std::string must not be built
        // from null.
        const char* text = sf_get_string(sound, which);
        return text ? text : "";
    }
};

// The constant false lets a caller report and return in one expression; Finish discards it with a
// comma to return null.
bool Fail(std::string* error, const std::filesystem::path& file, const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
}

// Reads every frame as floats; a file cut short (by a full disk) ends where its last whole block does.
std::vector<float> ReadAll(OpenSound& open) {
    const auto channels = std::size_t(open.info.channels);
    std::vector<float> samples;
    std::vector<float> chunk(4096 * channels);
    // sf_readf_float counts frames, not samples, so n is multiplied by channels: 100 stereo frames
    // append 200 floats.
    for (sf_count_t n; (n = sf_readf_float(open.sound, chunk.data(), 4096)) > 0;)
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + std::ptrdiff_t(std::size_t(n) * channels));
    return samples;
}

// A file whose writer could not finish it does not know its length.
bool LengthUnknown(const SF_INFO& info) {
    // More than 24 hours counts as unknown: at 48000 Hz the limit is 4,147,200,000 frames, which
    // is why the product is 64-bit.
    return info.frames < 0 || info.frames > std::int64_t(24) * 3600 * std::max(info.samplerate, 1);
}

}  // namespace

std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file, std::string* error) {
    OpenSound open(file);
    if (!open.sound) {
        Fail(error, file, sf_strerror(nullptr));
        return std::nullopt;
    }
    // This check must come before the frame count below, which divides by channels.
    if (open.info.channels < 1 || open.info.channels > 2 || open.info.samplerate <= 0) {
        Fail(error, file, "not a mono or stereo sound");
        return std::nullopt;
    }
    SoundFileInfo info;
    info.sampleRate = open.info.samplerate;
    info.channels = open.info.channels;
    info.frames =
        LengthUnknown(open.info) ? std::int64_t(ReadAll(open).size()) / info.channels : open.info.frames;
    info.title = open.Tag(SF_STR_TITLE);
    info.album = open.Tag(SF_STR_ALBUM);
    info.comment = open.Tag(SF_STR_COMMENT);
    return info;
}

std::shared_ptr<AudioClip> LoadSoundFile(const std::filesystem::path& file, int outputRate,
                                         std::string* error) {
    return SoundFileDecoder(file, outputRate).Finish(error);
}

// Deriving here lets the header only forward-declare Open and stay free of sndfile.h.
struct SoundFileDecoder::Open : OpenSound {
    using OpenSound::OpenSound;
};

SoundFileDecoder::SoundFileDecoder(const std::filesystem::path& file, int outputRate)
    : open_(std::make_unique<Open>(file)), file_(file), outputRate_(outputRate) {
    if (!open_->sound) {
        failure_ = sf_strerror(nullptr);
    } else if (open_->info.channels < 1 || open_->info.channels > 2 || open_->info.samplerate <= 0 ||
               outputRate <= 0) {
        failure_ = "not a mono or stereo sound";
    }
    // Continue tests this before it touches the handle, which is null after a failed open.
    ended_ = !failure_.empty();
}

// Defined here because unique_ptr needs the complete Open to delete it.
SoundFileDecoder::~SoundFileDecoder() = default;

bool SoundFileDecoder::Continue(std::int64_t frames) {
    // A failed open can leave zero channels; the loop below is then skipped.
    const auto channels = std::size_t(std::max(open_->info.channels, 1));
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(std::size_t(kChunk) * channels);
    // A file cut short (by a full disk) ends where its last whole block does.
    while (!ended_ && frames > 0) {
        // The minimum keeps to the caller's slice: Continue(5000) reads 4096 frames, then 904. The
        // end shows only when a read yields nothing, so a slice stopping exactly on the last frame
        // still returns true.
        const sf_count_t n = sf_readf_float(open_->sound, chunk.data(), std::min<sf_count_t>(kChunk, frames));
        if (n <= 0) {
            ended_ = true;
            break;
        }
        samples_.insert(samples_.end(), chunk.begin(),
                        chunk.begin() + std::ptrdiff_t(std::size_t(n) * channels));
        frames -= n;
    }
    return !ended_;
}

std::shared_ptr<AudioClip> SoundFileDecoder::Finish(std::string* error) {
    while (Continue(std::int64_t(1) << 30)) {
    }
    if (!failure_.empty()) return Fail(error, file_, failure_), nullptr;
    const int channels = open_->info.channels;
    const int outputRate = outputRate_;
    // Moving the samples out makes Finish a one-time call: a second one finds none and fails.
    std::vector<float> samples = std::move(samples_);
    if (samples.empty()) return Fail(error, file_, "no audio frames"), nullptr;
    if (open_->info.samplerate != outputRate) {
        const auto inFrames = std::int64_t(samples.size()) / channels;
        samples = Resample(
            samples, channels,
            std::max<std::int64_t>(1, std::llround(double(inFrames) * outputRate / open_->info.samplerate)));
    }
    std::vector<std::int16_t> narrowed(samples.size());
    std::transform(samples.begin(), samples.end(), narrowed.begin(), [](float v) {
        // 1.0 scales to 32768, one past the 16-bit range, and is clamped to 32767; -1.0 fits
        // exactly.
        return std::int16_t(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    });
    return AudioClip::FromInt16(file_.stem().string(), channels, std::move(narrowed), outputRate);
}

}  // namespace plat
