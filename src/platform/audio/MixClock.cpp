#include "platform/audio/MixClock.h"

#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace plat {

void MixClock::MixUntil(double nowSeconds, WavWriter* capture) {
    const double elapsed = nowSeconds - startSeconds_;
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * mixer_.OutputRate() + 1e-6));
    const std::int64_t frames = due - mixedFrames_;
    if (frames <= 0) return;
    buffer_.resize(std::size_t(frames) * 2);
    mixer_.Mix(buffer_.data(), int(frames));
    mixedFrames_ = due;
    if (capture && capture->IsOpen()) capture->Append(buffer_.data(), int(frames));
}

}  // namespace plat
