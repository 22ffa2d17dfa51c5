/*
 * Turns the graphics of the canvases into flat lists of vertices, indices, text lines and items,
 * and tells whether two such lists match. Both collectors pass each chosen graphic to
 * AppendGraphic, which lets it append its own items and then sets their screen corners. Items name
 * ranges of the shared lists, so the order of appending matters. DrawRecord keeps a copy for
 * comparing with later lists.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>

#include "platform/ui/UiTree.h"

namespace plat {

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    texts.clear();
    items.clear();
}

// The ranges start at the current ends of the lists, so an item is begun before its content is
// appended: with 12 indices stored, firstIndex is 12. The returned reference may dangle once
// another item is begun.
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
    // Counts toward the newest item, so one must have been begun; two triangles bring its
    // indexCount to 6.
    items.back().indexCount += 3;
}

namespace {
void AppendGraphic(DrawList& out, const Affine2& worldToScreen, const Rect& rect, const Graphic& graphic,
                   Color color) {
    const Affine2 toScreen = worldToScreen * rect.CachedWorld();
    const std::size_t before = out.items.size();
    graphic.AppendDrawItems(out, toScreen, color);
    RectArea r = rect.CachedLocalRect();
    // A graphic may append no item or several; each new one gets the same corners, transformed one
    // by one so that a rotated rect stays rotated.
    for (std::size_t i = before; i < out.items.size(); ++i) {
        out.items[i].corners = {toScreen.Apply(r.Min()), toScreen.Apply({r.x, r.y + r.height}),
                                toScreen.Apply(r.Max()), toScreen.Apply({r.x + r.width, r.y})};
    }
}
}  // namespace

void CollectDrawItems(DrawList& out) {
    out.Clear();
    const Affine2 worldToScreen = Canvas::WorldToScreenMatrix();
    for (Canvas* canvas : Canvas::DrawOrder()) {
        ui_detail::WalkCanvas(*canvas, [&](SceneObject&, const ui_detail::VisitState& state) {
            if (!state.rect) return;
            const Graphic* graphic = state.graphic;
            if (!graphic || !graphic->Enabled()) return;
            Color color = graphic->GetColor() * graphic->StateTint();
            // Group opacity multiplies in after the tint: 0.8 under a group at 0.5 gives 0.4.
            color.a *= state.alpha;
            if (color.a <= 0) return;
            AppendGraphic(out, worldToScreen, *state.rect, *graphic, color);
        });
    }
}

void CollectComingDrawItems(DrawList& out) {
    out.Clear();
    const Affine2 worldToScreen = Canvas::WorldToScreenMatrix();
    for (Canvas* canvas : Canvas::AllSeparate()) {
        ui_detail::WalkCanvas(
            *canvas,
            [&](SceneObject&, const ui_detail::VisitState& state) {
                const Graphic* graphic = state.graphic;
                if (!state.rect || !graphic) return;
                if (state.active && graphic->Enabled() && graphic->GetColor().a * state.alpha > 0) return;
                // Shown later in whatever colour: opaque, so nothing is left out for being transparent.
                AppendGraphic(out, worldToScreen, *state.rect, *graphic, Color::White());
            },
            true);
    }
    // Only the items go; their vertices and indices stay, so the ranges of the items kept remain
    // right.
    std::erase_if(out.items, [](const DrawItem& item) { return !item.sprite; });
}

namespace {
bool SameVertex(const DrawVertex& a, const DrawVertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
}
// The graphic an item came from does not change its pixels; everything else may.
bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.sprite == b.sprite && a.firstIndex == b.firstIndex &&
           a.indexCount == b.indexCount && a.firstText == b.firstText && a.textCount == b.textCount &&
           a.rotation == b.rotation && a.corners == b.corners;
}
// Compares the characters, not where they are stored, so a view into texts_ can equal one into a
// label.
bool SameText(const DrawText& a, const DrawText& b) {
    return a.text == b.text && a.topLeft == b.topLeft && a.fontPixels == b.fontPixels && a.color == b.color &&
           a.laidOutWidth == b.laidOutWidth && a.alignment == b.alignment;
}
}  // namespace

bool DrawRecord::Matches(const DrawList& list) const {
    return recorded_ &&
           std::equal(list.vertices.begin(), list.vertices.end(), list_.vertices.begin(),
                      list_.vertices.end(), SameVertex) &&
           list.indices == list_.indices &&
           std::equal(list.items.begin(), list.items.end(), list_.items.begin(), list_.items.end(),
                      SameItem) &&
           std::equal(list.texts.begin(), list.texts.end(), list_.texts.begin(), list_.texts.end(), SameText);
}

void DrawRecord::Record(const DrawList& list) {
    list_.vertices.assign(list.vertices.begin(), list.vertices.end());
    list_.indices.assign(list.indices.begin(), list.indices.end());
    list_.items.assign(list.items.begin(), list.items.end());
    // The graphic may be gone by the next comparison, and SameItem does not look at it.
    for (DrawItem& item : list_.items) item.source = nullptr;
    // Grown before the new views are taken, since a reallocation could leave them dangling. It
    // never shrinks: 5 texts followed by 3 leave two strings unused.
    if (texts_.size() < list.texts.size()) texts_.resize(list.texts.size());
    list_.texts.assign(list.texts.begin(), list.texts.end());
    for (std::size_t i = 0; i < list.texts.size(); ++i) {
        texts_[i].assign(list.texts[i].text);
        list_.texts[i].text = texts_[i];
    }
    recorded_ = true;
}

}  // namespace plat
