#pragma once
#include "platform/core/Math.h"

namespace plat {

// Tells a long press and a double tap from a plain press or a drag, from the pointer's press, moves
// and release on one target and the time they happen at (seconds on any steady clock, such as real
// time). A press that moves kDragThreshold pixels from where it began is a drag and none of these.
// A long press is reported while the finger is still down, once; its release is no tap. Two taps
// count as a double tap when the second begins within kDoubleTapSeconds of the first's release and
// near it; the first is reported as a tap on its own release, as a single tap is.
class PressGesture {
  public:
    enum class Kind { None, Tap, LongPress, DoubleTap };

    static constexpr double kLongPressSeconds = 0.5;
    static constexpr double kDoubleTapSeconds = 0.3;
    // As far as a second tap may land from the first, in pixels.
    static constexpr float kDoubleTapDistance = 40;

    void Press(Vec2 position, double now);
    void Move(Vec2 position);
    // The long press, on the first call at or after it has been held long enough.
    Kind Update(double now);
    Kind Release(Vec2 position, double now);
    // Forgets the press and any tap it might pair with (the target changed what it shows).
    void Reset() { *this = PressGesture{}; }

    bool Held() const { return held_; }

  private:
    bool held_ = false;
    bool moved_ = false;
    bool longPressed_ = false;
    bool pairsWithTap_ = false;  // this press began soon enough after a tap to make it a double tap
    Vec2 pressPosition_;
    double pressTime_ = 0;
    bool hasTap_ = false;
    Vec2 tapPosition_;
    double tapTime_ = 0;
};

}  // namespace plat
