/*
 * Records a span of the mixer's output into a FLAC file. Start opens the file and sets the span in
 * the mixer, which fills a ring; WriteAvailable drains that ring, run either by a writer thread in
 * WriteLoop or by Poll in slices. The end sample lives in the mixer, so StopAt and Finish end a
 * recording by moving it. The writing side closes the file and then sets done_, after which Poll
 * joins the thread and settles state and error. The functions at the end pass record requests to
 * an installed handler.
 */
#include "platform/audio/MixRecorder.h"

#include <sndfile.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/data/FileUtil.h"

namespace plat {

MixRecorder::MixRecorder(Mixer& mixer, double ringSeconds) : mixer_(mixer), ringSeconds_(ringSeconds) {}

MixRecorder::~MixRecorder() {
    Finish();
}

bool MixRecorder::Start(const std::filesystem::path& file, std::int64_t fromSample, std::int64_t maxFrames,
                        const RecordingTags& tags) {
    if (Active()) {
        error_ = "a recording is already being written";
        return false;
    }
    Finish();
    error_.clear();
    // The result is not checked here: if the folder is missing, sf_open fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    SF_INFO info{};
    info.samplerate = mixer_.OutputRate();
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!sound) {
        error_ = file.string() + ": " + sf_strerror(nullptr);
        state_ = State::Failed;
        Log::Error("Recording not started: " + error_);
        return false;
    }
    // Loud mixes are limited, but a float a hair over full scale must clip, not wrap.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (!tags.title.empty()) sf_set_string(sound, SF_STR_TITLE, tags.title.c_str());
    if (!tags.album.empty()) sf_set_string(sound, SF_STR_ALBUM, tags.album.c_str());
    if (!tags.comment.empty()) sf_set_string(sound, SF_STR_COMMENT, tags.comment.c_str());
    sf_set_string(sound, SF_STR_SOFTWARE, "Doorbeat");

    file_ = file;
    from_ = fromSample;
    // Everything shared with the writer is reset before the thread starts, so it cannot see the
    // last recording's values.
    written_.store(0);
    done_.store(false);
    abort_.store(false);
    writerError_.clear();
    const auto ringFrames = std::max<std::size_t>(1, std::size_t(ringSeconds_ * mixer_.OutputRate()));
    // Keeps the end from overflowing: from sample 1000 with the largest possible maxFrames, the
    // end becomes the largest int64 instead of wrapping negative.
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() - fromSample;
    mixer_.RecordBetween(fromSample, fromSample + std::clamp<std::int64_t>(maxFrames, 0, limit), ringFrames);
    state_ = State::Recording;
    if (kWriterThread) {
        writer_ = std::thread([this, sound] { WriteLoop(sound); });
    } else {
        sliced_ = sound;
    }
    return true;
}

std::int64_t MixRecorder::EndSample() const {
    // The writer sets the mixer's end to 0 when it closes the file, so once the recording is over
    // the end is worked out from what was written.
    return state_ == State::Recording ? mixer_.RecordEnd() : from_ + FramesWritten();
}

void MixRecorder::StopAt(std::int64_t endSample) {
    if (Active()) mixer_.SetRecordEnd(endSample);
}

void MixRecorder::WriteLoop(void* handle) {
    while (!WriteAvailable(handle)) std::this_thread::sleep_for(idlePause_);
}

bool MixRecorder::WriteAvailable(void* handle) {
    auto* sound = static_cast<SNDFILE*>(handle);
    // Samples are interleaved stereo, two floats a frame.
    chunk_.resize(framesPerWrite_ * 2);
    for (;;) {
        const std::size_t frames = mixer_.ReadRecorded(chunk_.data(), framesPerWrite_);
        if (frames > 0) {
            const sf_count_t wrote = sf_writef_float(sound, chunk_.data(), sf_count_t(frames));
            // A short write ends the recording; the code after the loop still closes the file.
            if (wrote < sf_count_t(frames)) {
                writerError_ = sf_strerror(sound);
                if (writerError_.empty()) writerError_ = "the file could not be written";
                break;
            }
            written_.fetch_add(std::int64_t(frames), std::memory_order_acq_rel);
            continue;
        }
        // Read anew each time because StopAt can move the end. Dropped frames count as dealt with,
        // or the loop would wait for them forever: from 1000 to 49000 expects 48000, which 47000
        // written and 1000 dropped fulfil.
        const std::int64_t expected = mixer_.RecordEnd() - from_;
        if (FramesWritten() + mixer_.RecordDropped() >= expected || abort_.load()) break;
        // The ring is empty but the end is not reached, so the caller has to come back later.
        return false;
    }
    if (writerError_.empty() && mixer_.RecordDropped() > 0)
        writerError_ = std::to_string(mixer_.RecordDropped()) + " frames were lost: the disk was too slow";
    // Nothing more reaches the ring; a failed file keeps what was encoded so far.
    mixer_.SetRecordEnd(0);
    if (sf_close(sound) != 0 && writerError_.empty()) writerError_ = "the file could not be completed";
    // Must come last: the release pairs with the acquire in Poll, which makes writerError_
    // readable there without a lock.
    done_.store(true, std::memory_order_release);
    return true;
}

void MixRecorder::Poll() {
    if (state_ != State::Recording) return;
    // Without a writer thread each frame encodes what the mix recorded since the last one.
    if (sliced_ && WriteAvailable(sliced_)) sliced_ = nullptr;
    // Once the mix has passed the end, what is left for the writer is a moment's work: wait for it, so
    // the file is complete on the frame after its last sample was mixed.
    if (!sliced_ && mixer_.MixedFrames() >= mixer_.RecordEnd())
        while (!done_.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The writer may finish before the planned end, after a failed write for instance, so this is
    // checked on every call.
    if (!done_.load(std::memory_order_acquire)) return;
    if (writer_.joinable()) writer_.join();
    error_ = writerError_;
    // The finished file's entry is put on disk too (and, in a browser, into its lasting storage).
    if (error_.empty()) SyncFolder(file_.has_parent_path() ? file_.parent_path() : ".", error_);
    state_ = error_.empty() ? State::Finished : State::Failed;
    if (!error_.empty()) Log::Error("Recording '" + file_.string() + "' stopped: " + error_);
}

void MixRecorder::Finish() {
    if (!writer_.joinable() && !sliced_) return;
    if (!done_.load()) {
        // An end of 0 stops further recording, while abort_ lets the writer leave without reaching
        // the expected count. What the ring already holds is still written first.
        mixer_.SetRecordEnd(0);
        abort_.store(true);
    }
    if (sliced_ && WriteAvailable(sliced_)) sliced_ = nullptr;
    while (!done_.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Settles state_ and error_ as at a normal end, so a recording cut short without an error
    // counts as Finished.
    Poll();
    if (writer_.joinable()) writer_.join();
}

void MixRecorder::SetWriterPace(std::size_t framesPerWrite, std::chrono::milliseconds idlePause) {
    // With 0 frames a write, nothing would ever be read from the ring.
    framesPerWrite_ = std::max<std::size_t>(framesPerWrite, 1);
    idlePause_ = idlePause;
}

namespace {
std::function<void(bool)>& RequestHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

void SetRecordingRequestHandler(std::function<void(bool start)> handler) {
    RequestHandler() = std::move(handler);
}

// True means only that a handler was called, not that a recording started or stopped.
bool RequestRecording(bool start) {
    if (!RequestHandler()) return false;
    RequestHandler()(start);
    return true;
}

}  // namespace plat
