/*
 * Builds timelines out of tweens, callbacks and waits, and plays each as one tween. Create hands
 * an empty timeline to the runner; the builder calls then place items by two marks, the current
 * end and the start of the latest item. While it runs, eased progress becomes a play position, and
 * a sweep from the old position to the new one seeks children and fires callbacks. Building has to
 * be done before the timeline starts.
 */
#include "platform/anim/Sequence.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"

namespace plat {

namespace {

// The timeline behind a Sequence. Each loop sweeps the play position over its items: tweens are
// sought to their local time, callbacks fire when the position passes them (in either direction,
// so a yoyo leg plays them back).
class SequenceTween final : public TweenBase {
  public:
    SequenceTween() : TweenBase(0) {}

    double End() const { return end_; }
    double LastStart() const { return lastStart_; }

    void AddTween(double start, std::shared_ptr<TweenBase> tween) {
        // The span is read once, so loops or a delay set on the child afterwards do not move the
        // items behind it.
        const double span = tween->Span();
        tween->MarkNested();
        items_.push_back({start, span, std::move(tween), nullptr});
        Extend(start, start + span);
    }
    void AddCallback(std::function<void()> fn) {
        items_.push_back({end_, 0, nullptr, std::move(fn)});
        lastStart_ = end_;
    }
    // A wait stores no item but moves both marks: after a 2 s tween and a 1 s wait, Append places
    // at 3 and Join at 2.
    void AddInterval(double seconds) { Extend(end_, end_ + std::max(0.0, seconds)); }

  protected:
    void OnApply(int, float progress) override {
        // Easing is already applied, so an OutBack overshoot above 1 is held at the end.
        const double position = progress >= 1 ? end_ : progress * end_;
        Sweep(position_, position);
        position_ = position;
    }

    void OnLoopRestart() override {
        // Goes backwards so that, where two tweens drive one value, the earliest start value is
        // written last: for 0 to 100 followed by 100 to 50, it is set to 100 and then to 0.
        for (std::size_t i = items_.size(); i-- > 0;) {
            if (items_[i].tween && items_[i].tween->HasStarted()) items_[i].tween->Rewind();
        }
        position_ = kBeforeStart;
    }

  private:
    struct Item {
        double start;
        double span;
        std::shared_ptr<TweenBase> tween;
        std::function<void()> callback;
    };

    // Lower than any item time, so items at 0 are passed on the way into a loop.
    static constexpr double kBeforeStart = -1;

    void Extend(double start, double end) {
        lastStart_ = start;
        end_ = std::max(end_, end);
        SetDuration(static_cast<float>(end_));
    }

    void Sweep(double from, double to) {
        if (to >= from) {
            // A callback may kill this sequence, so IsActive is asked before each item.
            for (std::size_t i = 0; i < items_.size() && IsActive(); ++i) {
                Item& item = items_[i];
                if (item.callback) {
                    // The old position is excluded and the new one included: a callback at 2 fires
                    // on the step from 1.5 to 2, and not again from 2 to 2.5.
                    if (from < item.start && item.start <= to) item.callback();
                } else if (item.tween && to >= item.start && from < item.start + item.span) {
                    item.tween->Seek(to - item.start);
                }
            }
        } else {
            for (std::size_t i = items_.size(); i-- > 0 && IsActive();) {
                Item& item = items_[i];
                if (item.callback) {
                    if (to <= item.start && item.start < from) item.callback();
                } else if (item.tween && from > item.start && to < item.start + item.span) {
                    item.tween->Seek(std::max(0.0, to - item.start));
                }
            }
        }
    }

    std::vector<Item> items_;
    double end_ = 0;
    double lastStart_ = 0;
    double position_ = kBeforeStart;
};

// Items are fixed once the timeline runs: a callback adding to its own sequence would move the
// storage it runs from.
SequenceTween* Editable(const std::shared_ptr<TweenBase>& tween) {
    if (!tween) return nullptr;
    if (tween->HasStarted()) {
        Log::Error("A sequence that has started cannot take more items; the item was dropped");
        return nullptr;
    }
    // The cast holds because Create, which makes a SequenceTween, is what gives a Sequence its
    // tween.
    return static_cast<SequenceTween*>(tween.get());
}

std::shared_ptr<TweenBase> Child(const TweenHandle& handle, const TweenBase* sequence) {
    std::shared_ptr<TweenBase> child = handle.Lock();
    if (!child || !child->IsActive()) {
        Log::Warning("A finished or empty tween was added to a sequence; it was dropped");
        return nullptr;
    }
    if (child.get() == sequence || child->IsNested()) {
        Log::Error("A tween can be placed only once, and not in itself; it was dropped");
        return nullptr;
    }
    return child;
}

}  // namespace

Sequence Sequence::Create() {
    TweenHandle handle = Tween::Start(std::make_shared<SequenceTween>());
    return Sequence(handle.Lock());
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandle& tween) {
    std::shared_ptr<TweenBase> self = tween_.lock();
    if (SequenceTween* seq = Editable(self)) {
        // A negative time counts as 0. A following Join starts together with this item.
        if (auto child = Child(tween, seq)) seq->AddTween(std::max(0.0f, atSeconds), std::move(child));
    }
    return *this;
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    std::shared_ptr<TweenBase> self = tween_.lock();
    if (SequenceTween* seq = Editable(self)) {
        if (auto child = Child(tween, seq)) seq->AddTween(seq->End(), std::move(child));
    }
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    std::shared_ptr<TweenBase> self = tween_.lock();
    if (SequenceTween* seq = Editable(self)) {
        if (auto child = Child(tween, seq)) seq->AddTween(seq->LastStart(), std::move(child));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    std::shared_ptr<TweenBase> self = tween_.lock();
    if (SequenceTween* seq = Editable(self); seq && fn) seq->AddCallback(std::move(fn));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    std::shared_ptr<TweenBase> self = tween_.lock();
    if (SequenceTween* seq = Editable(self)) seq->AddInterval(seconds);
    return *this;
}

}  // namespace plat
