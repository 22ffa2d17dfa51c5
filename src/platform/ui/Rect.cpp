/*
 * Turns anchors, pivot, offset, rotation and scale into a cached size and a map to world space
 * with its inverse. Queries such as Size and WorldToLocal first refresh from the topmost rect
 * down, and a rect is recomputed only when its parent, the parent's revision or its own authored
 * values differ from those last seen. A recompute takes a new revision, which is how a change
 * reaches the rects below, on their own next refresh. Root space and insets are shared and have a
 * separate revision, checked by rects without a parent rect.
 */
#include "platform/ui/Rect.h"

#include <cmath>
#include <limits>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"

namespace plat {

namespace {
// One counter serves every rect, so no two share a revision, and a new parent at a freed parent's
// address is not mistaken for the old one.
std::uint64_t g_revision = 0;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::Inverse(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
        out = Affine2{};
        return false;
    }
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // The inverse also has to undo the translation: with a scale of 2 and tx 10, a becomes 0.5 and
    // tx -5, so 10 maps back to 0.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Rect::Rect() : revision_(++g_revision) {}

void Rect::SetRootSpace(Vec2 size) {
    if (size == rootSpace_) return;
    rootSpace_ = size;
    ++rootRevision_;
}

void Rect::SetRootInsets(const Insets& insets) {
    if (insets == rootInsets_) return;
    rootInsets_ = insets;
    // Rects further down that read the insets notice the change too, because the recomputed root
    // above them takes a new revision.
    ++rootRevision_;
}

void Rect::SetSize(Vec2 size) {
    Rect* parent = ParentRect();
    Vec2 parentSize = parent ? parent->Size() : rootSpace_;
    // With a parent 1000 wide and anchors at 0.25 and 0.75, a width of 600 gives a delta of 100.
    // Insets play no part, as they apply only on an axis where the span is zero.
    SetSizeDelta({size.x - parentSize.x * (anchorMax_.x - anchorMin_.x),
                  size.y - parentSize.y * (anchorMax_.y - anchorMin_.y)});
}

Rect* Rect::Of(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        // Rect is final: an exact type check finds it without a cast search.
        const Component& present = *c;
        if (typeid(present) == typeid(Rect) && present.IsAlive()) return static_cast<Rect*>(c.get());
    }
    return nullptr;
}

void Rect::Awake() {
    if (GroupOpacity* group = GameObject().GetComponent<GroupOpacity>()) group_ = group;
}

Rect* Rect::ParentRect() const {
    SceneObject* parent = GameObject().Parent();
    return parent ? Of(*parent) : nullptr;
}

Canvas* Rect::GetCanvas() const {
    for (const SceneObject* o = &GameObject(); o; o = o->Parent()) {
        if (Rect* r = Of(*o); r && r->canvas_) return r->canvas_.Get();
        if (Canvas* c = o->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

void Rect::Refresh() const {
    const Rect* parent = ParentRect();
    if (parent) parent->Refresh();
    RefreshBelow(parent);
}

// The parent must be refreshed already, since Compute reads its cached fields as they stand.
void Rect::Recompute(const Rect* parent) const {
    Compute(parent);
    seenParent_ = parent;
    seenParentRevision_ = parent ? parent->revision_ : rootRevision_;
    seen_ = Current();
    seenFieldWrites_ = FieldWrites::Count();
    set_ = false;
    computed_ = true;
    revision_ = ++g_revision;
}

void Rect::Compute(const Rect* parent) const {
    // The parent's rectangle in its local space; without a parent rect, the reference space itself.
    Vec2 parentMin =
        parent ? Vec2{-parent->pivot_.x * parent->size_.x, -parent->pivot_.y * parent->size_.y} : Vec2{0, 0};
    Vec2 parentSize = parent ? parent->size_ : rootSpace_;
    Vec2 span{anchorMax_.x - anchorMin_.x, anchorMax_.y - anchorMin_.y};
    const bool inRoot = !parent || parent->coversRoot_;
    // With insets of 40 left and 20 right in a space 1080 wide, an anchor at x 1 lands at 40 +
    // 1020 = 1060, while a stretched axis keeps the full 1080.
    if (inRoot && span.x == 0) {
        parentMin.x += rootInsets_.left;
        parentSize.x -= rootInsets_.left + rootInsets_.right;
    }
    if (inRoot && span.y == 0) {
        parentMin.y += rootInsets_.bottom;
        parentSize.y -= rootInsets_.bottom + rootInsets_.top;
    }
    // A rect exactly over the root space leaves the insets to its children. Any other rect ends
    // the chain, so they are not taken off again below it.
    coversRoot_ = inRoot && anchorMin_ == Vec2{0, 0} && anchorMax_ == Vec2{1, 1} &&
                  sizeDelta_ == Vec2{0, 0} && anchoredPosition_ == Vec2{0, 0} && rotation_ == 0 &&
                  localScale_.x == 1 && localScale_.y == 1;
    size_ = {parentSize.x * span.x + sizeDelta_.x, parentSize.y * span.y + sizeDelta_.y};
    Vec2 anchorPoint{parentMin.x + parentSize.x * (anchorMin_.x + span.x * pivot_.x),
                     parentMin.y + parentSize.y * (anchorMin_.y + span.y * pivot_.y)};
    localPosition_ = anchorPoint + anchoredPosition_;

    float cs = std::cos(rotation_ * kDegToRad), sn = std::sin(rotation_ * kDegToRad);
    Affine2 local{cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y,
                  cs * localScale_.y, localPosition_.x,   localPosition_.y};
    world_ = parent ? parent->world_ * local : local;
    invertible_ = world_.Inverse(worldInverse_);
}

Vec2 Rect::Size() const {
    Refresh();
    return size_;
}

RectArea Rect::LocalRect() const {
    Refresh();
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

Vec2 Rect::LocalPosition() const {
    Refresh();
    return localPosition_;
}

const Affine2& Rect::LocalToWorldMatrix() const {
    Refresh();
    return world_;
}

bool Rect::WorldToLocal(Vec2 world, Vec2& local) const {
    Refresh();
    if (!invertible_) return false;
    local = worldInverse_.Apply(world);
    return true;
}

std::array<Vec2, 4> Rect::WorldCorners() const {
    // LocalRect refreshes this rect, so world_ is current when the corners are mapped.
    RectArea r = LocalRect();
    return {world_.Apply({r.x, r.y}), world_.Apply({r.x, r.y + r.height}),
            world_.Apply({r.x + r.width, r.y + r.height}), world_.Apply({r.x + r.width, r.y})};
}

void Rect::SetWorldPosition(Vec2 world) {
    Refresh();
    Vec2 target = world;
    if (const Rect* parent = ParentRect()) {
        if (!parent->WorldToLocal(world, target)) return;
    }
    // The anchor point stays put, so the offset takes the whole difference: from 300 to 340 in the
    // parent's space, an anchored position of 50 becomes 90. Under a parent that cannot be
    // inverted the rect stays where it is.
    SetAnchoredPosition(anchoredPosition_ + (target - localPosition_));
}

Bounds2 Rect::BoundsIn(const Rect& space) const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Bounds2 b{{inf, inf}, {-inf, -inf}};
    for (Vec2 corner : WorldCorners()) {
        Vec2 p;
        if (!space.WorldToLocal(corner, p)) return {};
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

Vec2 Rect::LocalToScreen(Vec2 local) const {
    return Canvas::WorldToScreen(LocalToWorld(local));
}

bool Rect::ScreenToLocal(Vec2 screen, Vec2& local) const {
    return WorldToLocal(Canvas::ScreenToWorld(screen), local);
}

bool Rect::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && LocalRect().Contains(local);
}

}  // namespace plat
