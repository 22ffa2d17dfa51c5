#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat {

namespace {
struct CanvasRegistry {
    std::vector<Canvas*> all;  // every live canvas, in creation order
    std::vector<Canvas*> ordered;
    std::vector<Canvas*> separate;
    Vec2 screen = Canvas::kReferenceSize;
    Insets safeInsets;  // pixels
};
CanvasRegistry& Canvases() {
    static CanvasRegistry registry;
    return registry;
}
}  // namespace

Canvas::Canvas() {
    Canvases().all.push_back(this);
}

Canvas::~Canvas() {
    std::erase(Canvases().all, this);
}

void Canvas::Awake() {
    Rect* rect = Rect::Of(GameObject());
    if (!rect) rect = GameObject().AddComponent<Rect>();
    rect->canvas_ = this;
    if (!rect->ParentRect()) {
        // A root canvas covers the whole reference space.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
    }
    if (Engine::Exists()) Engine::Current().Service<UiSystem>();
}

Rect* Canvas::GetRect() const {
    return Rect::Of(GameObject());
}

namespace {
void Flatten(SceneObject& object, int parent, std::vector<ui_detail::TreeNode>& nodes) {
    const int index = static_cast<int>(nodes.size());
    const Rect* rect = Rect::Of(object);
    nodes.push_back({&object, rect, rect ? rect->GetGraphic() : nullptr, parent, 0});
    for (const auto& child : object.Children()) {
        if (child->IsAlive()) Flatten(*child, index, nodes);
    }
    nodes[static_cast<std::size_t>(index)].end = static_cast<int>(nodes.size());
}
}  // namespace

ui_detail::FlatTree& Canvas::Tree() const {
    const std::uint64_t revision = SceneObject::StructureRevision();
    if (!tree_.built || (tree_.revision != revision && tree_.walking == 0)) {
        tree_.nodes.clear();
        Flatten(GameObject(), -1, tree_.nodes);
        tree_.states.resize(tree_.nodes.size());
        tree_.revision = revision;
        tree_.built = true;
    }
    return tree_;
}

bool Canvas::IsSeparate() const {
    if (overrideSorting_) return true;
    for (SceneObject* o = GameObject().Parent(); o; o = o->Parent()) {
        if (Canvas* above = o->GetComponent<Canvas>(); above && above->Enabled()) return false;
    }
    return true;
}

void Canvas::SetScreenSize(Vec2 pixels) {
    Canvases().screen = pixels;
    UpdateRootSpace();
}

void Canvas::SetSafeInsets(const Insets& pixels) {
    Canvases().safeInsets = pixels;
    UpdateRootSpace();
}

void Canvas::UpdateRootSpace() {
    // On a portrait screen (a tall phone, a tablet) the reference space, scaled to fit the safe area,
    // grows to fill the screen, and controls keep to the safe area inside it; a landscape screen shows
    // the portrait game whole and centred in its safe area.
    const CanvasRegistry& reg = Canvases();
    const float k = ScaleFactor();
    const bool portrait = reg.screen.y >= reg.screen.x;
    if (portrait && k > 0) {
        const Insets& in = reg.safeInsets;
        Rect::SetRootSpace({reg.screen.x / k, reg.screen.y / k});
        Rect::SetRootInsets({in.left / k, in.right / k, in.bottom / k, in.top / k});
    } else {
        Rect::SetRootSpace(kReferenceSize);
        Rect::SetRootInsets({});
    }
}

Vec2 Canvas::ScreenSize() {
    return Canvases().screen;
}

float Canvas::ScaleFactor() {
    const CanvasRegistry& reg = Canvases();
    const Insets& in = reg.safeInsets;
    return std::min((reg.screen.x - in.left - in.right) / kReferenceSize.x,
                    (reg.screen.y - in.bottom - in.top) / kReferenceSize.y);
}

Affine2 Canvas::WorldToScreenMatrix() {
    const CanvasRegistry& reg = Canvases();
    const float k = ScaleFactor();
    const Vec2 space = Rect::RootSpace();
    // A root space smaller than the screen (landscape) is centred in the safe area; one that fills the
    // screen lies on it, insets and all.
    const Insets in = space.x * k < reg.screen.x || space.y * k < reg.screen.y ? reg.safeInsets : Insets{};
    return {k,
            0,
            0,
            k,
            in.left + (reg.screen.x - in.left - in.right - space.x * k) * 0.5f,
            in.bottom + (reg.screen.y - in.bottom - in.top - space.y * k) * 0.5f};
}

Vec2 Canvas::WorldToScreen(Vec2 world) {
    return WorldToScreenMatrix().Apply(world);
}

Vec2 Canvas::ScreenToWorld(Vec2 screen) {
    Affine2 inverse;
    if (!WorldToScreenMatrix().Inverse(inverse)) return {0, 0};
    return inverse.Apply(screen);
}

const std::vector<Canvas*>& Canvas::DrawOrder() {
    CanvasRegistry& reg = Canvases();
    reg.ordered.clear();
    for (Canvas* c : reg.all) {
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsSeparate()) reg.ordered.push_back(c);
    }
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (there are few canvases).
    for (std::size_t i = 1; i < reg.ordered.size(); ++i) {
        Canvas* c = reg.ordered[i];
        std::size_t j = i;
        for (; j > 0 && reg.ordered[j - 1]->sortOrder_ > c->sortOrder_; --j)
            reg.ordered[j] = reg.ordered[j - 1];
        reg.ordered[j] = c;
    }
    return reg.ordered;
}

const std::vector<Canvas*>& Canvas::AllSeparate() {
    CanvasRegistry& reg = Canvases();
    reg.separate.clear();
    for (Canvas* c : reg.all) {
        if (c->IsAlive() && c->Enabled() && c->IsSeparate()) reg.separate.push_back(c);
    }
    return reg.separate;
}

}  // namespace plat
