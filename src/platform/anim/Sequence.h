#pragma once
#include <functional>

#include "platform/anim/Tween.h"

namespace plat {

// A timeline of tweens, callbacks and waits, run by the tween runner like a single tween: it loops,
// pauses, plays and is killed as one. Appended tweens leave the runner and play on the sequence's
// clock; a child's start value is read when the timeline first reaches it and is kept for every loop.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;
    static Sequence Create();

    // Plays the tween after everything appended so far.
    Sequence& Append(const TweenHandle& tween);
    // Plays the tween together with the item appended last.
    Sequence& Join(const TweenHandle& tween);
    // Plays the tween at a fixed time of the timeline.
    Sequence& Insert(float atSeconds, const TweenHandle& tween);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& AppendInterval(float seconds);

    operator TweenHandle() const { return TweenHandle(tween_); }

  private:
    explicit Sequence(std::weak_ptr<TweenBase> tween) : TweenControls(std::move(tween)) {}
};

}  // namespace plat
