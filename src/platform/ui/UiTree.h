#pragma once
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat::ui_detail {

// What a walk knows about each visited object: its rect (refreshed), and the group opacity state
// inherited from above.
struct VisitState {
    const Rect* rect = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
};

inline bool DrawsSeparately(const Rect* rect) {
    Canvas* canvas = rect ? rect->OwnCanvas() : nullptr;
    return canvas && canvas->Enabled() && canvas->IsSeparate();
}

template <class Fn>
void WalkBelow(SceneObject& object, VisitState state, Fn& visit) {
    for (std::size_t i = 0; i < object.Children().size(); ++i) {
        SceneObject& child = *object.Children()[i];
        if (!child.IsAlive() || !child.ActiveSelf()) continue;
        const Rect* rect = Rect::Of(child);
        if (DrawsSeparately(rect)) continue;
        VisitState childState = state;
        if (rect) rect->RefreshBelow(state.rect);
        childState.rect = rect;
        if (GroupOpacity* g = rect ? rect->GetGroupOpacity() : child.GetComponent<GroupOpacity>();
            g && g->Enabled()) {
            childState.alpha *= g->Alpha();
            childState.blocksRaycasts = childState.blocksRaycasts && g->BlocksRaycasts();
        }
        visit(child, childState);
        WalkBelow(child, childState, visit);
    }
}

// Visits the canvas's object and its drawn subtree in drawing order (parents before children, earlier
// siblings first), skipping inactive objects and nested canvases that draw separately.
template <class Fn>
void WalkCanvas(const Canvas& canvas, Fn&& visit) {
    SceneObject& root = canvas.GameObject();
    if (!root.ActiveInHierarchy()) return;
    VisitState state;
    if (SceneObject* parent = root.Parent()) {
        state.alpha = GroupOpacity::AlphaAt(*parent);
        state.blocksRaycasts = GroupOpacity::BlocksRaycastsAt(*parent);
    }
    const Rect* rect = canvas.GetRect();
    if (rect) rect->Refresh();
    state.rect = rect;
    if (GroupOpacity* g = root.GetComponent<GroupOpacity>(); g && g->Enabled()) {
        state.alpha *= g->Alpha();
        state.blocksRaycasts = state.blocksRaycasts && g->BlocksRaycasts();
    }
    visit(root, state);
    WalkBelow(root, state, visit);
}

}  // namespace plat::ui_detail
