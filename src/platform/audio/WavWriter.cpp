/*
 * Streams stereo floats to disk as 16-bit PCM behind a 44-byte header. Open writes that header
 * with a data size of zero, Append converts and adds samples, and Close goes back to fill in the
 * sizes from frames_. An error sets failed_, which makes later Appends refuse until the next Open.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace plat {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field is 32 bits; stop accepting frames before it would overflow.
constexpr std::int64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

void PutU16(char* p, std::uint16_t v) {
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}
// WAV numbers are little-endian whatever the host: 44100 (0xAC44) is stored as 44 AC 00 00.
void PutU32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xff);
}

std::array<char, kHeaderBytes> Header(int sampleRate, std::uint32_t dataBytes) {
    std::array<char, kHeaderBytes> h{};
    std::copy_n("RIFF", 4, h.data());
    // The RIFF size leaves out its own first 8 bytes, so 192000 data bytes give 192036.
    PutU32(h.data() + 4, kHeaderBytes - 8 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h.data() + 8);
    PutU32(h.data() + 16, 16);
    PutU16(h.data() + 20, 1);  // PCM
    PutU16(h.data() + 22, kChannels);
    PutU32(h.data() + 24, std::uint32_t(sampleRate));
    PutU32(h.data() + 28, std::uint32_t(sampleRate * kChannels * kBytesPerSample));
    PutU16(h.data() + 32, kChannels * kBytesPerSample);
    PutU16(h.data() + 34, 8 * kBytesPerSample);
    std::copy_n("data", 4, h.data() + 36);
    PutU32(h.data() + 40, dataBytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Fail(const std::string& what) {
    // Only the first failure since Open is logged, so a full disk does not flood the log.
    if (!failed_) Log::Error("WavWriter: " + path_.string() + ": " + what);
    failed_ = true;
    return false;
}

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate) {
    // Any earlier capture is finished first, while path_, frames_ and failed_ still describe it.
    Close();
    path_ = path;
    frames_ = 0;
    failed_ = false;
    if (sampleRate <= 0) return Fail("invalid sample rate " + std::to_string(sampleRate));
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return Fail("cannot be created");
    sampleRate_ = sampleRate;
    const auto header = Header(sampleRate, 0);
    file_.write(header.data(), header.size());
    if (!file_) return Fail("write failed");
    return true;
}

bool WavWriter::Append(const float* interleavedStereo, int frames) {
    if (!file_.is_open() || failed_) return false;
    if (frames <= 0) return true;
    // At 4 bytes a frame the limit is 1,073,741,812 frames. A block that would pass it is refused
    // whole, so the size cast in Close cannot wrap.
    if ((frames_ + frames) * kChannels * kBytesPerSample > kMaxDataBytes)
        return Fail("capture exceeds the 4 GB limit of the format");
    std::array<char, 4096> buffer;
    std::size_t used = 0;
    for (std::size_t i = 0; i < std::size_t(frames) * kChannels; ++i) {
        // The same scale as the reader (1.0 == 32768), clamped at the positive end.
        const float v = interleavedStereo[i];
        // NaN would pass through clamp unchanged, so non-finite samples become silence.
        const float scaled = std::isfinite(v) ? std::clamp(v * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
        const auto sample = std::int16_t(std::lrint(scaled));
        PutU16(buffer.data() + used, std::uint16_t(sample));
        used += 2;
        // Each sample takes 2 bytes and the buffer size is even, so used lands exactly on 4096,
        // after 2048 samples.
        if (used == buffer.size()) {
            file_.write(buffer.data(), std::streamsize(used));
            used = 0;
        }
    }
    file_.write(buffer.data(), std::streamsize(used));
    if (!file_) return Fail("write failed");
    // Counted only after the stream accepted the block, since Close derives the header sizes from
    // it.
    frames_ += frames;
    return true;
}

bool WavWriter::Close() {
    // With nothing open, this still reports a failed Open or an earlier failed capture.
    if (!file_.is_open()) return !failed_;
    const auto header = Header(sampleRate_, std::uint32_t(frames_ * kChannels * kBytesPerSample));
    file_.seekp(0);
    file_.write(header.data(), header.size());
    file_.close();
    // Tested after close, because closing flushes buffered data and can itself fail.
    if (file_.fail()) return Fail("could not be finished");
    return !failed_;
}

}  // namespace plat
