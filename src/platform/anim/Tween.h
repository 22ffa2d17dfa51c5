#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace plat {

class Engine;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InOutSine };
enum class LoopType { Restart, Yoyo };

// Maps linear progress in 0..1 to eased progress; 0 and 1 map exactly to 0 and 1.
float EaseValue(Ease ease, float t);

// Linear blend that lands exactly on b at t = 1, so a finished tween holds its target bit for bit.
inline float TweenLerp(float a, float b, float t) {
    return t >= 1 ? b : a + (b - a) * t;
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return t >= 1 ? b : Vec2::Lerp(a, b, t);
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
    return t >= 1 ? b : Vec3::Lerp(a, b, t);
}

// Timing shared by value tweens and sequences: delay, loops, easing, clock, target and callbacks.
// Position is kept as the time since the tween was made (delay included), so a sequence can seek
// its children to any point of its own timeline.
class TweenBase {
  public:
    explicit TweenBase(float duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual ~TweenBase() = default;
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;

    // Advances by the frame's delta of its own clock; does nothing while paused or finished.
    void Advance(double delta);
    // Puts the tween at `time` seconds from its start (delay included), firing what it passes.
    void Seek(double time);
    // Returns to the start of the first loop, applying start values if it had started.
    void Rewind();
    // Ends at once: with complete, jumps to the end state and runs the completion callback first.
    void Kill(bool complete);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool HasStarted() const { return started_; }
    // Delay plus all loops; an endless tween counts one loop (that is its span inside a sequence).
    double Span() const { return delay_ + duration_ * (loops_ < 0 ? 1 : loops_); }
    float Duration() const { return duration_; }
    bool UsesRealTime() const { return realTime_; }
    bool TargetDestroyed() const { return target_ && !target_->alive; }
    bool IsTiedTo(const Object& object) const { return target_ && target_ == object.LifeToken(); }
    // What a step reads besides the tween itself, for prefetching; null without a target.
    const Liveness* TargetLife() const { return target_.get(); }
    std::int64_t CreatedFrame() const { return createdFrame_; }
    bool IsNested() const { return nested_; }

    void SetEase(Ease ease) { ease_ = ease; }
    void SetLoops(int loops, LoopType type) {
        loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        loopType_ = type;
    }
    void SetDelay(float seconds) { delay_ = seconds < 0 ? 0 : seconds; }
    void SetRealTime(bool realTime) { realTime_ = realTime; }
    void SetTarget(const Object* target) { target_ = target ? target->LifeToken() : nullptr; }
    void SetPaused(bool paused) { paused_ = paused; }
    void SetOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
    void SetOnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); }
    void MarkNested() { nested_ = true; }
    void SetCreatedFrame(std::int64_t frame) { createdFrame_ = frame; }

  protected:
    // Reads start values; runs when the delay is over, once.
    virtual void OnStart() {}
    // Shows the state at eased progress 0..1 of loop `loopIndex`; yoyo legs going back arrive here
    // already mirrored (1 towards 0).
    virtual void OnApply(int loopIndex, float progress) = 0;
    // Called before a restart loop begins again from its start.
    virtual void OnLoopRestart() {}

    void SetDuration(float duration) { duration_ = duration < 0 ? 0 : duration; }

  private:
    bool Backward(int loopIndex) const { return loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1; }
    // Applies linear progress of one loop, first closing every loop it passed since the last call.
    void ApplyAt(int loopIndex, float linearProgress);
    void Complete();

    float duration_;
    float delay_ = 0;
    int loops_ = 1;  // -1: endless
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Linear;
    bool realTime_ = false;
    std::shared_ptr<Liveness> target_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;

    double time_ = 0;
    int lastLoop_ = 0;
    bool started_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool completed_ = false;
    bool nested_ = false;
    std::int64_t createdFrame_ = 0;
};

// A value driven through a getter and a setter from its value at start to a target.
template <class T>
class ValueTween final : public TweenBase {
  public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T target, float duration)
        : TweenBase(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(target) {}

  protected:
    void OnStart() override { from_ = getter_(); }
    void OnApply(int, float progress) override { setter_(TweenLerp(from_, to_, progress)); }

  private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T from_{};
    T to_;
};

// The builder face of a tween or sequence. Every setter returns the same handle so calls chain; all
// calls on an empty or finished handle do nothing.
template <class Self>
class TweenControls {
  public:
    Self& SetEase(Ease ease) {
        return Do([&](TweenBase& t) { t.SetEase(ease); });
    }
    // loops: count of plays, -1 endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Do([&](TweenBase& t) { t.SetLoops(loops, type); });
    }
    Self& SetDelay(float seconds) {
        return Do([&](TweenBase& t) { t.SetDelay(seconds); });
    }
    // Real time ignores the time scale (panels, dialogs); game time is the default.
    Self& SetUpdate(bool realTime) {
        return Do([&](TweenBase& t) { t.SetRealTime(realTime); });
    }
    // Killed without completing as soon as the target is destroyed.
    Self& SetTarget(const Object* target) {
        return Do([&](TweenBase& t) { t.SetTarget(target); });
    }
    Self& OnComplete(std::function<void()> fn) {
        return Do([&](TweenBase& t) { t.SetOnComplete(std::move(fn)); });
    }
    Self& OnUpdate(std::function<void()> fn) {
        return Do([&](TweenBase& t) { t.SetOnUpdate(std::move(fn)); });
    }

    void Kill(bool complete = false) {
        if (auto t = tween_.lock()) t->Kill(complete);
    }
    void Pause() {
        if (auto t = tween_.lock()) t->SetPaused(true);
    }
    void Play() {
        if (auto t = tween_.lock()) t->SetPaused(false);
    }
    bool IsActive() const {
        auto t = tween_.lock();
        return t && t->IsActive();
    }
    bool IsPlaying() const {
        auto t = tween_.lock();
        return t && t->IsPlaying();
    }
    explicit operator bool() const { return IsActive(); }

    std::shared_ptr<TweenBase> Lock() const { return tween_.lock(); }

  protected:
    TweenControls() = default;
    explicit TweenControls(std::weak_ptr<TweenBase> tween) : tween_(std::move(tween)) {}

    template <class Fn>
    Self& Do(Fn&& fn) {
        if (auto t = tween_.lock()) fn(*t);
        return static_cast<Self&>(*this);
    }

    std::weak_ptr<TweenBase> tween_;
};

// A weak handle to a running tween or sequence; reads inactive once it finished or was killed.
class TweenHandle : public TweenControls<TweenHandle> {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenBase> tween) : TweenControls(std::move(tween)) {}
};

class Tween {
  public:
    // Drives the value behind getter/setter to target over duration seconds. The start value is
    // read when the tween starts (after its delay). Value types: float, Vec2, Vec3.
    template <class Getter, class Setter>
    static TweenHandle To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> target,
                          float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>,
                      "tweens drive float, Vec2 or Vec3 values");
        return Start(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), target, duration));
    }

    // Hands a made tween to the current engine's runner.
    static TweenHandle Start(std::shared_ptr<TweenBase> tween);
};

// Steps every tween of one engine on the tween phase of the frame. Storage is reused, so running
// tweens cost no allocation per frame.
class TweenRunner {
  public:
    explicit TweenRunner(Engine& engine);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    void Add(std::shared_ptr<TweenBase> tween);
    // Kills every top-level tween tied to target; returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    void KillAll(bool complete = false);
    std::size_t ActiveCount() const;

    void Step();

  private:
    Engine& engine_;
    int hookId_;
    std::vector<std::shared_ptr<TweenBase>> tweens_;
};

}  // namespace plat
