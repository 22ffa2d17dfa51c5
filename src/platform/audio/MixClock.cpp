#include "platform/audio/MixClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace plat {

std::int64_t MixClock::DueBy(double nowSeconds) const {
    const double elapsed = nowSeconds - startSeconds_;
    const auto due =
        static_cast<std::int64_t>(std::floor(elapsed * pull_.speed * mixer_.OutputRate() + 1e-6));
    return pull_.bufferFrames > 0 ? due - due % pull_.bufferFrames : due;
}

void MixClock::BeginFrame(double nowSeconds, double frameSeconds) {
    if (pull_.bufferFrames > 0) {
        mixer_.BeginDeviceFrame(pull_.bufferFrames, frameSeconds);
        return;
    }
    const std::int64_t next = mixer_.MixedFrames();
    mixer_.BeginFrame(next, next + std::max<std::int64_t>(0, DueBy(nowSeconds) - mixedFrames_));
}

void MixClock::MixUntil(double nowSeconds, WavWriter* capture) {
    const std::int64_t due = DueBy(nowSeconds);
    if (due > mixedFrames_) MixFrames(int(due - mixedFrames_), capture);
}

void MixClock::MixFrames(int frames, WavWriter* capture) {
    if (frames <= 0) return;
    // Mixing here runs faster than real time; a recording's writer is given the time to keep up, so
    // not a frame is lost. A sound card does not wait, and does not need to.
    while (mixer_.RecordingOpen() && mixer_.RecordRoom() < frames)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    buffer_.resize(std::size_t(frames) * 2);
    mixer_.Mix(buffer_.data(), frames);
    mixedFrames_ += frames;
    if (capture && capture->IsOpen()) capture->Append(buffer_.data(), frames);
}

}  // namespace plat
