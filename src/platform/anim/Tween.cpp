/*
 * Runs tweens from creation to end: the runner adds the frame's delta to a tween's time, and the
 * tween turns that time into a loop number and an eased progress for its subclass to show. Seek is
 * the shared path, reached from the runner through Advance and from a sequence for its children.
 * Setters and callbacks run in the middle of a step and may kill the tween, so the killed flag is
 * read again after them. Finished tweens are only marked at first and leave the list at the end of
 * Step.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Time.h"

namespace plat {

float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            const float u = t - 1;
            // Rises above 1 before settling: t = 0.5 gives u = -0.5 and 1 - 0.338 + 0.425, about
            // 1.088.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    }
    return t;
}

// ---- timing

void TweenBase::Advance(double delta) {
    // Pausing is checked here and not in Seek, so a sequence still moves a child that was itself
    // paused.
    if (killed_ || paused_) return;
    Seek(time_ + delta);
}

void TweenBase::Seek(double time) {
    if (killed_) return;
    if (TargetDestroyed()) {
        Kill(false);
        return;
    }
    time_ = std::max(0.0, time);
    if (time_ + kTimeTolerance < delay_) return;
    if (!started_) {
        started_ = true;
        OnStart();
        if (killed_) return;
    }
    const double active = std::max(0.0, time_ - delay_);
    int loopIndex = 0;
    float progress = 1;
    bool finished = false;
    if (duration_ <= 0) {
        // There is no length to divide by: a finite tween goes straight to the end of its last
        // loop, an endless one stays active in loop 0.
        loopIndex = loops_ < 0 ? 0 : loops_ - 1;
        finished = loops_ >= 0;
    } else {
        // With a duration of 2 and 5 s passed, two loops are done and loop index 2 is at progress
        // 0.5. If only 2 loops are allowed, the tween is finished and shows index 1 at full
        // progress.
        const double passed = std::floor((active + kTimeTolerance) / duration_);
        if (loops_ >= 0 && passed >= loops_) {
            loopIndex = loops_ - 1;
            finished = true;
        } else {
            loopIndex = static_cast<int>(passed);
            progress = static_cast<float>(std::clamp((active - passed * duration_) / duration_, 0.0, 1.0));
        }
    }
    ApplyAt(loopIndex, progress);
    if (killed_) return;
    if (finished) {
        if (!completed_) Complete();
    } else {
        completed_ = false;  // a sequence playing back over a finished child lets it finish again
    }
}

void TweenBase::ApplyAt(int loopIndex, float linearProgress) {
    if (loopIndex < lastLoop_) lastLoop_ = loopIndex;
    while (lastLoop_ < loopIndex) {
        // A long step can pass several loops. Each is first shown at its own end, so a sequence
        // fires the callbacks it would otherwise jump over.
        OnApply(lastLoop_, Backward(lastLoop_) ? 0.0f : 1.0f);
        ++lastLoop_;
        if (loopType_ == LoopType::Restart) OnLoopRestart();
        if (killed_) return;
    }
    const float position = Backward(loopIndex) ? 1 - linearProgress : linearProgress;
    OnApply(loopIndex, EaseValue(ease_, position));
    if (onUpdate_ && !killed_) onUpdate_();
}

void TweenBase::Rewind() {
    time_ = 0;
    completed_ = false;
    if (started_) {
        lastLoop_ = 0;
        OnApply(0, 0);
    }
}

void TweenBase::Complete() {
    completed_ = true;
    // Set before the callback, which therefore sees the tween as inactive. A nested tween stays
    // active because its sequence may play it again.
    if (!nested_) killed_ = true;
    if (!onComplete_) return;
    // Moved out for the call: the callback may replace its own tween's callback.
    std::function<void()> fn = std::move(onComplete_);
    fn();
    // Put back for the next loop of a sequence, unless the callback has set another.
    if (!onComplete_) onComplete_ = std::move(fn);
}

void TweenBase::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        if (!started_) {
            // A yoyo tween with an even loop count ends on its start value, so that value has to
            // be read first.
            started_ = true;
            OnStart();
        }
        // An endless tween completes the loop it is in.
        const int last = loops_ < 0 ? lastLoop_ : loops_ - 1;
        ApplyAt(last, 1);
        if (!completed_ && !killed_) Complete();
    }
    killed_ = true;
}

// ---- starting

TweenHandle Tween::Start(std::shared_ptr<TweenBase> tween) {
    if (!Engine::Exists()) {
        Log::Error("A tween was made without a running engine; it does not run");
        return {};
    }
    TweenHandle handle(tween);
    Engine::Current().Service<TweenRunner>().Add(std::move(tween));
    return handle;
}

// ---- runner

TweenRunner::TweenRunner(Engine& engine)
    : engine_(engine), hookId_(engine.AddHook(Engine::Phase::Tweens, [this] { Step(); })) {
    tweens_.reserve(256);
}

TweenRunner::~TweenRunner() {
    engine_.RemoveHook(hookId_);
}

void TweenRunner::Add(std::shared_ptr<TweenBase> tween) {
    // Time counts from the moment of creation: a tween made during a frame starts at that frame's time.
    tween->SetCreatedFrame(Time::FrameCount());
    tweens_.push_back(std::move(tween));
}

void TweenRunner::Step() {
    const std::int64_t frame = Time::FrameCount();
    // Callbacks may add tweens (appended, reached in this loop) or kill any; nothing is removed until
    // the loop is over, so each element stays owned while it runs.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenBase& tween = *tweens_[i];
        PrefetchAhead<16>(tweens_, i);
        PrefetchAhead(tweens_, i, [](const auto& t) { return t->TargetLife(); });
        if (tween.IsNested() || !tween.IsActive()) continue;
        double delta = 0;
        // A tween made in this frame is stepped by 0, so it can show its start without gaining
        // time.
        if (tween.CreatedFrame() != frame) delta = tween.UsesRealTime() ? Time::RealDelta() : Time::Delta();
        tween.Advance(delta);
    }
    // Nested tweens leave the list here too; the sequence's item keeps them alive.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const auto& t) { return t->IsNested() || !t->IsActive(); }),
                  tweens_.end());
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenBase& tween = *tweens_[i];
        if (tween.IsNested() || !tween.IsActive() || !tween.IsTiedTo(target)) continue;
        tween.Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenRunner::KillAll(bool complete) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // The size is read again on each pass, so tweens added by completion callbacks are killed
        // as well.
        if (!tweens_[i]->IsNested()) tweens_[i]->Kill(complete);
    }
}

std::size_t TweenRunner::ActiveCount() const {
    // Paused tweens count as active.
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->IsNested() && t->IsActive(); }));
}

}  // namespace plat
