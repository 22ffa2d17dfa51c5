#pragma once
#include <cstdint>
#include <vector>

namespace plat {

class Mixer;
class WavWriter;

// How a MixClock pulls the sound. By default it mixes exactly with the frames; given a buffer size it
// acts as an audio device would, pulling whole buffers on a clock of its own that runs `speed` times as
// fast as the frames' (a real card's clock drifts from the computer's).
struct MixPull {
    int bufferFrames = 0;
    double speed = 1.0;
};

// Mixes on the main thread by elapsed time when no audio device pulls the sound: headless runs and
// windows without a device. Counted from the total time so fractions of a sample never drift.
class MixClock {
  public:
    MixClock(Mixer& mixer, double startSeconds, MixPull pull = {})
        : mixer_(mixer), startSeconds_(startSeconds), pull_(pull) {}

    // Mixes every frame due up to `nowSeconds`, appending it to `capture` when one is given.
    void MixUntil(double nowSeconds, WavWriter* capture);
    // Mixes `frames` more at once, whatever the time (the fade of a run's last stops).
    void MixFrames(int frames, WavWriter* capture);
    // Tells the mixer, at the start of a frame `frameSeconds` long that ends at `nowSeconds`, where the
    // frame's commands take effect and what the next frame can still reach.
    void BeginFrame(double nowSeconds, double frameSeconds);
    std::int64_t MixedFrames() const { return mixedFrames_; }

  private:
    std::int64_t DueBy(double nowSeconds) const;

    Mixer& mixer_;
    double startSeconds_;
    MixPull pull_;
    std::int64_t mixedFrames_ = 0;
    std::vector<float> buffer_;
};

}  // namespace plat
