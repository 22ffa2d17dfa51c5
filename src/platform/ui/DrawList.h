#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Sprite.h"

namespace plat {

class Graphic;

// What the interface draws this frame, in order (first item at the back), in window pixels with y up.
//
// Every item is either triangles or text:
// - Triangles: `indexCount` indices from `firstIndex` into `indices`, each naming a vertex of
//   `vertices` (position in pixels, uv 0..1 over the sprite with v = 0 at the sprite's bottom, colour
//   with tint and group opacity applied). `sprite` is the texture, or null for a plain colour.
// - Text: `textCount` lines from `firstText` into `texts`; each line has its UTF-8 text (a view into
//   the label, valid until the label changes), the pixel position of its top-left corner, its font size
//   in pixels, its colour, the width it was laid out at in pixels and its alignment (0 left, 0.5 centre,
//   1 right), so a line drawn wider or narrower than measured keeps its place. `rotation` is the label's
//   rotation in degrees (counter-clockwise).
// `corners` is the graphic's rect on screen (bottom-left, top-left, top-right, bottom-right).
// The lists keep their capacity between frames, so collecting an unchanged interface allocates nothing.
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct DrawText {
    std::string_view text;
    Vec2 topLeft;
    float fontPixels = 0;
    Color color;
    float laidOutWidth = 0;
    float alignment = 0;
};

enum class DrawKind { Triangles, Text };

struct DrawItem {
    DrawKind kind = DrawKind::Triangles;
    const Graphic* source = nullptr;
    SpritePtr sprite;
    int firstIndex = 0, indexCount = 0;
    int firstText = 0, textCount = 0;
    float rotation = 0;
    std::array<Vec2, 4> corners{};
};

struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawText> texts;
    std::vector<DrawItem> items;

    void Clear();
    // Starts an item whose indices or lines are the ones appended after this call.
    DrawItem& BeginItem(DrawKind kind, const Graphic& source, SpritePtr sprite);
    // Appends a vertex and returns its index.
    int AddVertex(Vec2 position, Vec2 uv, Color color);
    void AddTriangle(int a, int b, int c);
};

// Collects every visible graphic of every active canvas, in draw order. Graphics whose colour is fully
// transparent are skipped.
void CollectDrawItems(DrawList& out);

// Collects the pictures the interface has built but does not show now (under inactive objects, or
// disabled or fully transparent), placed and sized as their layout gives them, so they can be made
// ready before they are shown. Only items with a sprite are kept.
void CollectComingDrawItems(DrawList& out);

// What a frame drew, its texts copied, so a window can tell that the next frame would draw exactly the
// same pixels and skip it. Recording a list like the last one allocates nothing.
class DrawRecord {
  public:
    // Whether `list` draws what was recorded; never after Forget() until the next Record().
    bool Matches(const DrawList& list) const;
    void Record(const DrawList& list);
    // For when the screen itself lost its pixels or changed size.
    void Forget() { recorded_ = false; }

  private:
    bool recorded_ = false;
    DrawList list_;  // its text views point into texts_
    std::vector<std::string> texts_;
};

}  // namespace plat
