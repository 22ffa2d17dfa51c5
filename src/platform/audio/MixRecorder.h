#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace plat {

class Mixer;

struct RecordingTags {
    std::string title;
    std::string album;
    std::string comment;
};

// Writes what a mixer plays between two output samples, as heard, to a FLAC file (16-bit stereo at the
// output rate). The mixing side only copies into the mixer's ring; a thread of the recorder's own
// encodes and writes, so the audio thread never allocates, locks or touches a file. A failed write
// (a full disk, a folder gone) ends the recording and closes what was written as a file of its own.
class MixRecorder {
  public:
    enum class State { Idle, Recording, Finished, Failed };
    // The ring holds this much sound: how long the writer may fall behind without losing any.
    static constexpr double kRingSeconds = 8.0;

    explicit MixRecorder(Mixer& mixer, double ringSeconds = kRingSeconds);
    ~MixRecorder();
    MixRecorder(const MixRecorder&) = delete;
    MixRecorder& operator=(const MixRecorder&) = delete;

    // Main thread. Creates the file and records from output sample `fromSample` on, at most
    // `maxFrames`. False, with Error() set, when the file cannot be created or one is being written.
    bool Start(const std::filesystem::path& file, std::int64_t fromSample, std::int64_t maxFrames,
               const RecordingTags& tags);
    // Ends the recording just before `endSample`; the writer finishes on its own.
    void StopAt(std::int64_t endSample);
    // Every frame: takes note of a writer that has finished, waiting for it once the mix is past the end.
    void Poll();
    // Stops at once and waits for the file to be closed.
    void Finish();

    State GetState() const { return state_; }
    bool Active() const { return state_ == State::Recording; }
    std::int64_t StartSample() const { return from_; }
    // The sample the recording ends before, as far as it is known.
    std::int64_t EndSample() const;
    std::int64_t FramesWritten() const { return written_.load(std::memory_order_acquire); }
    const std::filesystem::path& File() const { return file_; }
    // Why the last recording failed; empty when it did not.
    const std::string& Error() const { return error_; }

    // How the writer drains the ring: frames per write and the pause between writes when the ring is
    // empty. Tests slow it down to show the ring absorbs a writer that falls behind.
    void SetWriterPace(std::size_t framesPerWrite, std::chrono::milliseconds idlePause);

  private:
    // A browser page without threads encodes on the game thread, a slice every frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kWriterThread = false;
#else
    static constexpr bool kWriterThread = true;
#endif

    void WriteLoop(void* file);
    // Encodes what the ring holds; true once the recording is over and the file closed.
    bool WriteAvailable(void* file);

    Mixer& mixer_;
    double ringSeconds_;
    std::filesystem::path file_;
    std::thread writer_;
    void* sliced_ = nullptr;  // the open file when encoding in slices
    std::vector<float> chunk_;
    State state_ = State::Idle;
    std::int64_t from_ = 0;
    std::string error_;
    std::size_t framesPerWrite_ = 4096;
    std::chrono::milliseconds idlePause_{10};
    // Shared with the writer.
    std::atomic<std::int64_t> written_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::string writerError_;  // set by the writer before done_
};

// What the automation driver's "record start" and "record stop" do: the game installs how it records
// (on the beat, into its folder). Returns false when no game has.
void SetRecordingRequestHandler(std::function<void(bool start)> handler);
bool RequestRecording(bool start);

}  // namespace plat
