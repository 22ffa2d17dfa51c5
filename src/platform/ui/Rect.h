#pragma once
#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/FieldWrites.h"
#include "platform/core/Math.h"
#include "platform/core/StdCompat.h"

namespace plat {

class Canvas;
class Graphic;
class GroupOpacity;

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    // False (and identity) when the map squashes the plane, e.g. a zero scale.
    bool Inverse(Affine2& out) const;
};

// An axis-aligned rectangle: position of its bottom-left corner and its size.
struct RectArea {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Distances in from the four edges of a rectangle.
struct Insets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const Insets&) const = default;
};

struct Bounds2 {
    Vec2 min, max;
};

// The rectangle of an interface object, placed inside its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of itself), an anchored position (pivot offset from the anchor point)
// and a size delta (size beyond the anchors' span). Local space has its origin at the pivot. World space
// is the canvas reference space (1080 x 1920, origin bottom-left, y up), widened or heightened to the
// screen's shape (RootSpace); a rect without a parent rect is placed in that space directly, so a root
// stretched to its parent covers the whole screen of a tall phone or a tablet. Placement is cached and
// recomputed only after something changed, so an unchanged interface costs nothing per frame.
class Rect final : public Component {
  public:
    Rect();

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec3 LocalScale() const { return localScale_; }
    float Rotation() const { return rotation_; }  // degrees, counter-clockwise about z
    void SetAnchorMin(Vec2 v) { anchorMin_ = v, set_ = true; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v, set_ = true; }
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin_ = min, anchorMax_ = max, set_ = true; }
    void SetPivot(Vec2 v) { pivot_ = v, set_ = true; }
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v, set_ = true; }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v, set_ = true; }
    void SetLocalScale(Vec3 v) { localScale_ = v, set_ = true; }
    void SetRotation(float degrees) { rotation_ = degrees, set_ = true; }
    // Sets the size delta so that the rectangle has this size with its current anchors.
    void SetSize(Vec2 size);

    // --- derived placement
    Vec2 Size() const;
    // The rectangle in local space (origin at the pivot).
    RectArea LocalRect() const;
    // The pivot's position in the parent's local space (in world space for a rect without parent rect).
    Vec2 LocalPosition() const;
    const Affine2& LocalToWorldMatrix() const;
    Vec2 LocalToWorld(Vec2 local) const { return LocalToWorldMatrix().Apply(local); }
    // False when the rect is squashed to nothing (zero scale); `local` is then left as is.
    bool WorldToLocal(Vec2 world, Vec2& local) const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vec2, 4> WorldCorners() const;
    Vec2 WorldPosition() const { return LocalToWorld({0, 0}); }
    // Moves the rect (through its anchored position) so that its pivot lands on this world point.
    void SetWorldPosition(Vec2 world);
    // The smallest box around this rectangle's corners, in the local space of `space`.
    Bounds2 BoundsIn(const Rect& space) const;

    // --- screen (window pixels, y up)
    Vec2 LocalToScreen(Vec2 local) const;
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The rect of the parent object, if it has one.
    Rect* ParentRect() const;
    // The nearest canvas on this object or above it.
    Canvas* GetCanvas() const;
    // Components of the same object that drawing and ray casts look up on every visit.
    Graphic* GetGraphic() const { return graphic_.Get(); }
    GroupOpacity* GetGroupOpacity() const { return group_.Get(); }
    Canvas* OwnCanvas() const { return canvas_.Get(); }
    const Handle<Graphic>& GraphicHandle() const { return graphic_; }

    // The space root rects are placed in; the canvas sets it when the screen's shape changes.
    static void SetRootSpace(Vec2 size);
    static Vec2 RootSpace() { return rootSpace_; }
    // How far in from each edge of the root space controls keep (a phone's notch and home bar), in
    // reference units. A rect placed in the whole root space (a root, or a child of rects that each
    // cover their parent) keeps to that inner area on each axis it is anchored to a point or an edge;
    // on an axis it stretches across, as a background does, it still reaches the screen's edges.
    static void SetRootInsets(const Insets& insets);

    // Recomputes the cached placement if this rect or any rect above it changed.
    void Refresh() const;
    // The same, when the caller has already refreshed `parent` (walks from the top down).
    void RefreshBelow(const Rect* parent) const {
        if (!computed_ || parent != seenParent_ ||
            (parent ? parent->revision_ : rootRevision_) != seenParentRevision_ || !Unchanged())
            Recompute(parent);
    }
    // The cached maps and rectangle as of the last refresh, for walks that refresh top-down themselves.
    const Affine2& CachedWorld() const { return world_; }
    bool CachedWorldToLocal(Vec2 world, Vec2& local) const {
        if (!invertible_) return false;
        local = worldInverse_.Apply(world);
        return true;
    }
    RectArea CachedLocalRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // Changes whenever the cached placement changes.
    std::uint64_t Revision() const { return revision_; }

    static Rect* Of(const SceneObject& object);

    // Picks up a group opacity that was on the object before this rect.
    void Awake() override;

  private:
    friend void RegisterUiTypes();
    friend class Graphic;
    friend class GroupOpacity;
    friend class Canvas;

    // The authored values a placement was computed from; compared on refresh, so values written
    // directly (by the layout loader or the inspector) are picked up too.
    struct Authored {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec3 localScale;
        float rotation;
    };
    Authored Current() const {
        return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_, localScale_, rotation_};
    }
    // Whether the authored values are bit for bit the ones the placement was computed from (a NaN
    // written once is not recomputed on every refresh).
    bool AuthoredAsSeen() const {
        auto differ = [](auto a, auto b) {
            using Bits = std::conditional_t<sizeof(a) == 8, std::uint64_t, std::uint32_t>;
            return std::uint64_t(BitCast<Bits>(a) ^ BitCast<Bits>(b));
        };
        return (differ(anchorMin_, seen_.anchorMin) | differ(anchorMax_, seen_.anchorMax) |
                differ(pivot_, seen_.pivot) | differ(anchoredPosition_, seen_.anchoredPosition) |
                differ(sizeDelta_, seen_.sizeDelta) | differ(localScale_.x, seen_.localScale.x) |
                differ(localScale_.y, seen_.localScale.y) | differ(localScale_.z, seen_.localScale.z) |
                differ(rotation_, seen_.rotation)) == 0;
    }
    // Whether the authored values are the ones the placement was computed from: known at once when no
    // setter ran and no field was written through the registry since, else by comparing them.
    bool Unchanged() const {
        if (!set_ && seenFieldWrites_ == FieldWrites::Count()) return true;
        if (!AuthoredAsSeen()) return false;
        set_ = false;
        seenFieldWrites_ = FieldWrites::Count();
        return true;
    }
    void Recompute(const Rect* parent) const;
    void Compute(const Rect* parent) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
    Vec3 localScale_{1, 1, 1};
    float rotation_ = 0;

    // What a refresh and a ray cast read, kept together so a walk touches few cache lines.
    mutable Authored seen_{};
    mutable const Rect* seenParent_ = nullptr;  // identity only, never dereferenced
    mutable std::uint64_t seenParentRevision_ = 0;
    mutable std::uint64_t revision_;
    mutable std::uint64_t seenFieldWrites_ = 0;
    mutable bool computed_ = false;
    mutable bool invertible_ = true;
    mutable bool set_ = true;          // a setter ran since the values were last compared
    mutable bool coversRoot_ = false;  // placed exactly over the whole root space
    mutable Vec2 size_;
    mutable Affine2 worldInverse_;

    // Sibling components found on registration; handles so a destroyed one reads as none.
    Handle<Graphic> graphic_;
    Handle<GroupOpacity> group_;
    Handle<Canvas> canvas_;

    mutable Affine2 world_;
    mutable Vec2 localPosition_;

    static inline Vec2 rootSpace_{1080, 1920};
    static inline Insets rootInsets_{};
    static inline std::uint64_t rootRevision_ = 0;  // changes with rootSpace_ and rootInsets_
};

}  // namespace plat
