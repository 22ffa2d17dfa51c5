#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace plat {

// The root of a drawn interface tree. Every canvas is authored in the reference space (1080 x 1920,
// y up) and shown on the window scaled uniformly to fit and centred (letterboxed). Canvases draw in
// ascending sort order (ties in creation order); within one, objects draw in hierarchy order with
// later siblings on top. A canvas below another canvas draws inline with its parent tree unless it
// overrides sorting.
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
    static Vec2 ScreenSize();
    // Window pixels per reference unit.
    static float ScaleFactor();
    static Vec2 WorldToScreen(Vec2 world);
    static Vec2 ScreenToWorld(Vec2 screen);
    static Affine2 WorldToScreenMatrix();

    // Active separate canvases, front-most last. The list is reused between calls.
    static const std::vector<Canvas*>& DrawOrder();

    void Awake() override;

  private:
    friend void RegisterUiTypes();
    int sortOrder_ = 0;
    bool overrideSorting_ = false;
};

}  // namespace plat
