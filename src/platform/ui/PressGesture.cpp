/*
 * Sorts one pointer's press into a tap, double tap, long press or none, with Press starting it,
 * Move and Update watching it and Release settling it.
 */
#include "platform/ui/PressGesture.h"

#include "platform/ui/Events.h"

namespace plat {

void PressGesture::Press(Vec2 position, double now) {
    held_ = true;
    moved_ = false;
    longPressed_ = false;
    pressPosition_ = position;
    pressTime_ = now;
    pairsWithTap_ = hasTap_ && now - tapTime_ <= kDoubleTapSeconds &&
                    (position - tapPosition_).Length() <= kDoubleTapDistance;
    // The earlier tap is used up whether it paired or not, so a third quick tap counts as a first
    // one again.
    hasTap_ = false;
}

void PressGesture::Move(Vec2 position) {
    if (held_ && (position - pressPosition_).Length() >= UiSystem::kDragThreshold) moved_ = true;
}

PressGesture::Kind PressGesture::Update(double now) {
    if (!held_ || moved_ || longPressed_ || now - pressTime_ < kLongPressSeconds) return Kind::None;
    longPressed_ = true;
    return Kind::LongPress;
}

PressGesture::Kind PressGesture::Release(Vec2 position, double now) {
    if (!held_) return Kind::None;
    // Counts the last stretch of movement before the long press is checked, so a drag seen only at
    // release is not reported as one.
    Move(position);
    // A press released before any update saw it held long enough is still a long press.
    const Kind late = Update(now);
    held_ = false;
    if (late == Kind::LongPress) return late;
    if (moved_ || longPressed_) return Kind::None;
    if (pairsWithTap_) return Kind::DoubleTap;
    hasTap_ = true;
    tapPosition_ = position;
    tapTime_ = now;
    return Kind::Tap;
}

}  // namespace plat
