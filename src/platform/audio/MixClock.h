#pragma once
#include <cstdint>
#include <vector>

namespace plat {

class Mixer;
class WavWriter;

// Mixes on the main thread by elapsed time when no audio device pulls the sound: headless runs and
// windows without a device. Counted from the total time so fractions of a sample never drift.
class MixClock {
  public:
    MixClock(Mixer& mixer, double startSeconds) : mixer_(mixer), startSeconds_(startSeconds) {}

    // Mixes every frame due up to `nowSeconds`, appending it to `capture` when one is given.
    void MixUntil(double nowSeconds, WavWriter* capture);
    // Tells the mixer, at the start of a frame, that the frame's commands take effect at the next
    // sample to mix and that the frame mixes up to `nowSeconds`.
    void BeginFrame(double nowSeconds);
    std::int64_t MixedFrames() const { return mixedFrames_; }

  private:
    std::int64_t DueBy(double nowSeconds) const;

    Mixer& mixer_;
    double startSeconds_;
    std::int64_t mixedFrames_ = 0;
    std::vector<float> buffer_;
};

}  // namespace plat
