/*
 * Draws the dimmed layer with its hole and decides which touches it keeps. Update and SetTarget
 * both raise `_canRefresh` and call Refresh, which measures the target in the mask's own space and
 * marks the mesh dirty when the hole has changed. PopulateMesh builds from those stored corners,
 * while HitTest asks the target itself.
 */
#include "checkpoint/guide/GuideMask.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Rect.h"

void GuideMask::Awake() {
    MeshGraphic::Awake();
    _cacheTrans = plat::Rect::Of(GameObject());
}

void GuideMask::Update() {
    // The target may move (a view sliding in), so the hole follows it each frame.
    _canRefresh = true;
    Refresh();
}

void GuideMask::SetTarget(plat::Rect* target) {
    _target = target;
    _canRefresh = true;
    Refresh();
}

void GuideMask::Refresh() {
    if (!_canRefresh) return;
    _canRefresh = false;
    plat::Rect* own = _cacheTrans.Get();
    plat::Rect* target = _target.Get();
    // With no target, or one that is gone, both corners become zero, which PopulateMesh reads as
    // "no hole".
    if (!target || !own) {
        _targetMin = {};
        _targetMax = {};
        SetVerticesDirty();
        return;
    }
    const plat::Bounds2 bounds = target->BoundsIn(*own);
    const plat::Vec3 min(bounds.min), max(bounds.max);
    // An unmoved target ends here, so following it every frame does not rebuild the mesh every
    // frame.
    if (min == _targetMin && max == _targetMax) return;
    _targetMin = min;
    _targetMax = max;
    SetVerticesDirty();
}

void GuideMask::PopulateMesh(std::vector<plat::MeshVertex>& vertices, std::vector<int>& triangles) const {
    ++meshBuilds_;
    const plat::Vec3 zero;
    if (_targetMin == zero && _targetMax == zero) {
        MeshGraphic::PopulateMesh(vertices, triangles);
        return;
    }
    plat::Rect* own = GetRect();
    if (!own) return;
    const plat::Vec2 size = own->Size();
    const plat::Vec2 pivot = own->Pivot();
    // Edges are measured from the pivot: a 1000 by 600 rect with pivot (0.5, 0.5) gives left -500,
    // right 500, top 300 and bottom -300.
    const float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
    const float top = (1 - pivot.y) * size.y, bottom = -pivot.y * size.y;
    // Corners 0 to 3 are the outer edge, clockwise from top left; 4 to 7 are the hole in the same
    // order. The triangle list depends on this.
    const plat::Vec2 corners[8] = {
        {left, top},
        {right, top},
        {right, bottom},
        {left, bottom},
        {_targetMin.x, _targetMax.y},
        {_targetMax.x, _targetMax.y},
        {_targetMax.x, _targetMin.y},
        {_targetMin.x, _targetMin.y},
    };
    for (plat::Vec2 p : corners) {
        // A rect without width or height gets 0 here instead of a division by zero.
        const plat::Vec2 uv{size.x != 0 ? (p.x - left) / size.x : 0,
                            size.y != 0 ? (p.y - bottom) / size.y : 0};
        vertices.push_back({p, plat::Color::White(), uv});
    }
    // Two triangles for each side, in the order top, right, bottom, left. None covers 4-5-6-7,
    // which leaves the hole open.
    triangles.insert(triangles.end(),
                     {4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4});
}

bool GuideMask::HitTest(plat::Vec2 localPoint) const {
    plat::Rect* target = _target.Get();
    plat::Rect* own = _cacheTrans.Get();
    if (!target || !own) return true;
    plat::Vec2 inTarget;
    // A point that cannot be converted counts as outside, so the mask keeps that touch.
    const bool inside = target->WorldToLocal(own->LocalToWorld(localPoint), inTarget) &&
                        target->LocalRect().Contains(inTarget);
    return !inside;
}

void GuideMask::RegisterType() {
    // `color_` and `raycastTarget_` are inherited, so their member pointers have the base class's
    // type; hence the explicit field types.
    plat::Registry::Get()
        .Register<GuideMask>("GuideMask")
        .Field<plat::Color>("color", &GuideMask::color_)
        .Field<bool>("raycastTarget", &GuideMask::raycastTarget_)
        .Field("_target", &GuideMask::_target)
        .Field("_targetMin", &GuideMask::_targetMin)
        .Field("_targetMax", &GuideMask::_targetMax)
        .Field("_canRefresh", &GuideMask::_canRefresh)
        .Field("_cacheTrans", &GuideMask::_cacheTrans)
        .ReadOnly("vertices", [](const GuideMask& mask) { return static_cast<int>(mask.Vertices().size()); })
        .ReadOnly("triangles",
                  [](const GuideMask& mask) { return static_cast<int>(mask.Triangles().size() / 3); })
        .ReadOnly("meshBuilds", [](const GuideMask& mask) { return mask.MeshBuilds(); });
}
