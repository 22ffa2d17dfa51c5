#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace plat {

// Streams interleaved stereo float frames into a 16-bit PCM WAV file. The header's sizes are
// written when the file is closed (also on destruction), so a capture can run for any length.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Logs and returns false when the file cannot be created.
    bool Open(const std::filesystem::path& path, int sampleRate);
    bool IsOpen() const { return file_.is_open(); }
    // Opening or a write failed: the file is not the capture it should be.
    bool Failed() const { return failed_; }
    // Samples are clamped to [-1, 1]. Returns false (and logs once) when writing fails.
    bool Append(const float* interleavedStereo, int frames);
    // Finalises the header; returns false when the file could not be completed.
    bool Close();

    std::int64_t FramesWritten() const { return frames_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    bool Fail(const std::string& what);

    std::ofstream file_;
    std::filesystem::path path_;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace plat
