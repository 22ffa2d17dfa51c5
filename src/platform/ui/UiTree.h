#pragma once
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat::ui_detail {

inline bool DrawsSeparately(const Canvas* canvas) {
    return canvas && canvas->Enabled() && canvas->IsSeparate();
}

// The rect's live graphic. While nothing was destroyed since the tree was flattened, the one seen alive
// then is still alive if the rect still names it; otherwise the rect's handle is asked.
inline Graphic* LiveGraphic(const Rect& rect, Graphic* flattened, bool asFlattened) {
    return asFlattened && rect.GraphicHandle().Raw() == flattened ? flattened : rect.GetGraphic();
}

// Visits the canvas's object and its drawn subtree in drawing order (parents before children, earlier
// siblings first), skipping nested canvases that draw separately, and inactive objects unless
// `withInactive` (then each state tells whether its object is active in the hierarchy).
template <class Fn>
void WalkCanvas(const Canvas& canvas, Fn&& visit, bool withInactive = false) {
    SceneObject& root = canvas.GameObject();
    const bool rootActive = root.ActiveInHierarchy();
    if (!rootActive && !withInactive) return;
    FlatTree& tree = canvas.Tree();
    struct WalkScope {
        FlatTree& tree;
        explicit WalkScope(FlatTree& t) : tree(t) { ++tree.walking; }
        ~WalkScope() { --tree.walking; }
    } scope(tree);
    VisitState& state = tree.states[0];
    state = {};
    if (SceneObject* parent = root.Parent()) {
        state.alpha = GroupOpacity::AlphaAt(*parent);
        state.blocksRaycasts = GroupOpacity::BlocksRaycastsAt(*parent);
    }
    const Rect* rect = canvas.GetRect();
    if (rect) rect->Refresh();
    state.rect = rect;
    state.graphic = rect ? rect->GetGraphic() : nullptr;
    state.active = rootActive;
    if (GroupOpacity* g = root.GetComponent<GroupOpacity>(); g && g->Enabled()) {
        state.alpha *= g->Alpha();
        state.blocksRaycasts = state.blocksRaycasts && g->BlocksRaycasts();
    }
    visit(root, static_cast<const VisitState&>(state));
    const std::size_t count = tree.nodes.size();
    for (std::size_t i = 1; i < count;) {
        const TreeNode& node = tree.nodes[i];
        SceneObject& child = *node.object;
        // The nodes hold live objects and components, unless a callback of this walk changed the
        // structure: then liveness and rects are looked up again.
        const bool asFlattened = SceneObject::StructureRevision() == tree.revision;
        const bool alive = asFlattened || child.IsAlive();
        const bool shown = alive && (withInactive || child.ActiveSelf());
        const Rect* childRect = !shown ? nullptr : asFlattened ? node.rect : Rect::Of(child);
        if (!shown || (childRect && DrawsSeparately(childRect->OwnCanvas()))) {
            i = static_cast<std::size_t>(node.end);
            continue;
        }
        const VisitState& parentState = tree.states[static_cast<std::size_t>(node.parent)];
        if (childRect) childRect->RefreshBelow(parentState.rect);
        Graphic* graphic = childRect ? LiveGraphic(*childRect, node.graphic, asFlattened) : nullptr;
        GroupOpacity* g = childRect ? childRect->GetGroupOpacity() : child.GetComponent<GroupOpacity>();
        // Written field by field: a state assembled on the stack and copied whole stalls the store.
        float alpha = parentState.alpha;
        bool blocksRaycasts = parentState.blocksRaycasts;
        if (g && g->Enabled()) {
            alpha *= g->Alpha();
            blocksRaycasts = blocksRaycasts && g->BlocksRaycasts();
        }
        VisitState& childState = tree.states[i];
        childState.rect = childRect;
        childState.graphic = graphic;
        childState.alpha = alpha;
        childState.blocksRaycasts = blocksRaycasts;
        childState.active = parentState.active && child.ActiveSelf();
        visit(child, static_cast<const VisitState&>(childState));
        ++i;
    }
}

}  // namespace plat::ui_detail
