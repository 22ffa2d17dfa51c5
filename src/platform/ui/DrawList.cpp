#include "platform/ui/DrawList.h"

#include "platform/ui/UiTree.h"

namespace plat {

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    texts.clear();
    items.clear();
}

DrawItem& DrawList::BeginItem(DrawKind kind, const Graphic& source, SpritePtr sprite) {
    DrawItem& item = items.emplace_back();
    item.kind = kind;
    item.source = &source;
    item.sprite = std::move(sprite);
    item.firstIndex = static_cast<int>(indices.size());
    item.firstText = static_cast<int>(texts.size());
    return item;
}

int DrawList::AddVertex(Vec2 position, Vec2 uv, Color color) {
    vertices.push_back({position, uv, color});
    return static_cast<int>(vertices.size()) - 1;
}

void DrawList::AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    items.back().indexCount += 3;
}

void CollectDrawItems(DrawList& out) {
    out.Clear();
    const Affine2 worldToScreen = Canvas::WorldToScreenMatrix();
    for (Canvas* canvas : Canvas::DrawOrder()) {
        ui_detail::WalkCanvas(*canvas, [&](SceneObject&, const ui_detail::VisitState& state) {
            if (!state.rect) return;
            const Graphic* graphic = state.graphic;
            if (!graphic || !graphic->Enabled()) return;
            Color color = graphic->GetColor() * graphic->StateTint();
            color.a *= state.alpha;
            if (color.a <= 0) return;
            const Affine2 toScreen = worldToScreen * state.rect->CachedWorld();
            const std::size_t before = out.items.size();
            graphic->AppendDrawItems(out, toScreen, color);
            RectArea r = state.rect->CachedLocalRect();
            for (std::size_t i = before; i < out.items.size(); ++i) {
                out.items[i].corners = {toScreen.Apply(r.Min()), toScreen.Apply({r.x, r.y + r.height}),
                                        toScreen.Apply(r.Max()), toScreen.Apply({r.x + r.width, r.y})};
            }
        });
    }
}

}  // namespace plat
