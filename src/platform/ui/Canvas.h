#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace plat {

class Graphic;
class GroupOpacity;

namespace ui_detail {

// What a walk knows about each visited object: its rect (refreshed) and graphic, and the group opacity
// state inherited from above.
struct VisitState {
    const Rect* rect = nullptr;
    Graphic* graphic = nullptr;  // the rect's live graphic
    float alpha = 1;
    bool blocksRaycasts = true;
    bool active = true;  // the object and every one above it are active
};

// One live object of a canvas's tree, as found when the tree was flattened.
struct TreeNode {
    SceneObject* object = nullptr;
    // Its live rect, if any, and the rect's live graphic.
    const Rect* rect = nullptr;
    Graphic* graphic = nullptr;
    int parent = -1;  // index of the parent's node; -1 for the canvas's own object
    int end = 0;      // one past the last node of this object's subtree
};

// A canvas's live subtree in drawing order (parents before children, earlier siblings first), kept
// until the structure of objects changes. Activation, enabling and placement are read on each walk.
struct FlatTree {
    std::vector<TreeNode> nodes;
    std::vector<VisitState> states;  // per node, filled by the walk
    std::uint64_t revision = 0;
    bool built = false;
    // Walks in progress: a graphic's callback that changes the structure mid-walk must not reflatten
    // the nodes under the walk; the next walk picks the change up.
    int walking = 0;
};

}  // namespace ui_detail

// The root of a drawn interface tree. Every canvas is authored in the reference space (1080 x 1920,
// y up) and shown on the window scaled uniformly to fit and centred. On a portrait screen a root canvas
// grows to fill it (Rect::RootSpace), so a tall phone or a tablet shows no bars and anchored controls
// keep to its edges, inside the phone's safe area (Rect::SetRootInsets); a landscape screen letterboxes
// the game. Canvases draw in ascending sort order (ties in creation order); within one, objects draw in
// hierarchy order with later siblings on top. A canvas below another canvas draws inline with its
// parent tree unless it overrides sorting.
class Canvas final : public Component {
  public:
    static constexpr Vec2 kReferenceSize{1080, 1920};

    Canvas();
    ~Canvas() override;

    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // Whether this canvas draws its own tree (root canvases and nested ones that override sorting).
    bool IsSeparate() const;
    Rect* GetRect() const;

    // The window size in pixels, set by the backend (1080 x 1920 until then).
    static void SetScreenSize(Vec2 pixels);
    // The part of the window's edges a phone covers (notch, rounded corners, home bar), in pixels from
    // each edge, set by the backend where the platform reports it (none until then).
    static void SetSafeInsets(const Insets& pixels);
    static Vec2 ScreenSize();
    // Window pixels per reference unit.
    static float ScaleFactor();
    static Vec2 WorldToScreen(Vec2 world);
    static Vec2 ScreenToWorld(Vec2 screen);
    static Affine2 WorldToScreenMatrix();

    // Active separate canvases, front-most last. The list is reused between calls.
    static const std::vector<Canvas*>& DrawOrder();
    // Every live separate canvas, active or not, in creation order. The list is reused between calls.
    static const std::vector<Canvas*>& AllSeparate();

    void Awake() override;

    // This canvas's subtree, flattened again if the structure of objects changed since the last call.
    ui_detail::FlatTree& Tree() const;

  private:
    friend void RegisterUiTypes();
    static void UpdateRootSpace();
    int sortOrder_ = 0;
    bool overrideSorting_ = false;
    mutable ui_detail::FlatTree tree_;
};

}  // namespace plat
