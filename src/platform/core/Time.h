#pragma once
#include <cstdint>

namespace plat {

struct TimeState {
    double gameTime = 0;
    double realTime = 0;
    float gameDelta = 0;
    float realDelta = 0;
    float timeScale = 1;
    float fixedDelta = 0.02f;
    double fixedTime = 0;
    std::int64_t frameCount = 0;
};

// Frame deltas are floats summed into doubles; the sum may fall a hair short of a time it should reach
// (six frames of 1/60 s read 0.0999...). Waits and timelines count a time reached within this tolerance.
inline constexpr double kTimeTolerance = 1e-6;

// The frame clock, advanced by the engine. Game time is real time scaled by the time scale.
class Time {
  public:
    static double Now() { return state_.gameTime; }
    static float Delta() { return state_.gameDelta; }
    static double RealNow() { return state_.realTime; }
    static float RealDelta() { return state_.realDelta; }
    static float Scale() { return state_.timeScale; }
    static void SetScale(float scale) { state_.timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return state_.frameCount; }
    static float FixedDelta() { return state_.fixedDelta; }
    // Game time of the current fixed step while FixedUpdate runs.
    static double FixedNow() { return state_.fixedTime; }

    using State = TimeState;
    static State& Mutable() { return state_; }

  private:
    static inline TimeState state_{};
};

}  // namespace plat
