#include "platform/audio/MixClock.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace plat {

std::int64_t MixClock::DueBy(double nowSeconds) const {
    const double elapsed = nowSeconds - startSeconds_;
    return static_cast<std::int64_t>(std::floor(elapsed * mixer_.OutputRate() + 1e-6));
}

void MixClock::BeginFrame(double nowSeconds) {
    const std::int64_t next = mixer_.MixedFrames();
    mixer_.BeginFrame(next, next + std::max<std::int64_t>(0, DueBy(nowSeconds) - mixedFrames_));
}

void MixClock::MixUntil(double nowSeconds, WavWriter* capture) {
    const std::int64_t due = DueBy(nowSeconds);
    const std::int64_t frames = due - mixedFrames_;
    if (frames <= 0) return;
    buffer_.resize(std::size_t(frames) * 2);
    mixer_.Mix(buffer_.data(), int(frames));
    mixedFrames_ = due;
    if (capture && capture->IsOpen()) capture->Append(buffer_.data(), int(frames));
}

}  // namespace plat
