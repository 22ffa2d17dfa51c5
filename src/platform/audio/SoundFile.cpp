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
        const char* text = sf_get_string(sound, which);
        return text ? text : "";
    }
};

bool Fail(std::string* error, const std::filesystem::path& file, const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
}

// Reads every frame as floats; a file cut short (by a full disk) ends where its last whole block does.
std::vector<float> ReadAll(OpenSound& open) {
    const auto channels = std::size_t(open.info.channels);
    std::vector<float> samples;
    std::vector<float> chunk(4096 * channels);
    for (sf_count_t n; (n = sf_readf_float(open.sound, chunk.data(), 4096)) > 0;)
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + std::ptrdiff_t(std::size_t(n) * channels));
    return samples;
}

// A file whose writer could not finish it does not know its length.
bool LengthUnknown(const SF_INFO& info) {
    return info.frames < 0 || info.frames > std::int64_t(24) * 3600 * std::max(info.samplerate, 1);
}

}  // namespace

std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file, std::string* error) {
    OpenSound open(file);
    if (!open.sound) {
        Fail(error, file, sf_strerror(nullptr));
        return std::nullopt;
    }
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
    OpenSound open(file);
    if (!open.sound) return Fail(error, file, sf_strerror(nullptr)), nullptr;
    const int channels = open.info.channels;
    if (channels < 1 || channels > 2 || open.info.samplerate <= 0 || outputRate <= 0)
        return Fail(error, file, "not a mono or stereo sound"), nullptr;
    std::vector<float> samples = ReadAll(open);
    if (samples.empty()) return Fail(error, file, "no audio frames"), nullptr;
    if (open.info.samplerate != outputRate) {
        const auto inFrames = std::int64_t(samples.size()) / channels;
        samples = Resample(
            samples, channels,
            std::max<std::int64_t>(1, std::llround(double(inFrames) * outputRate / open.info.samplerate)));
    }
    std::vector<std::int16_t> narrowed(samples.size());
    std::transform(samples.begin(), samples.end(), narrowed.begin(), [](float v) {
        return std::int16_t(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    });
    return AudioClip::FromInt16(file.stem().string(), channels, std::move(narrowed), outputRate);
}

}  // namespace plat
