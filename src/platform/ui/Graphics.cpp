/*
 * Turns UI components into draw-list items: pictures become quads or fans, labels become placed
 * lines of text, and meshes become triangles. Geometry is worked out in the rect's local space,
 * whose origin is the pivot, and is mapped through toScreen only as it is appended. Labels and
 * meshes cache their result in mutable members and redo it inside const calls when a dirty flag is
 * set or the rect's size or pivot has changed.
 */
#include "platform/ui/Graphics.h"

#include <cmath>
#include <string_view>

#include "platform/ui/DrawList.h"
#include "platform/ui/FontService.h"
#include "platform/ui/Rect.h"

namespace plat {

namespace {
constexpr float kPi = 3.14159265358979f;

// Each corner goes through the transform on its own, so a rotated or scaled rect keeps its shape.
// Both triangles share the diagonal from min to max and run in the same winding; uvMin belongs to
// min.
void AddQuad(DrawList& out, const Affine2& toScreen, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
             Color color) {
    int bl = out.AddVertex(toScreen.Apply(min), uvMin, color);
    int tl = out.AddVertex(toScreen.Apply({min.x, max.y}), {uvMin.x, uvMax.y}, color);
    int tr = out.AddVertex(toScreen.Apply(max), uvMax, color);
    int br = out.AddVertex(toScreen.Apply({max.x, min.y}), {uvMax.x, uvMin.y}, color);
    out.AddTriangle(bl, tl, tr);
    out.AddTriangle(bl, tr, br);
}

// Punctuation that may not begin a line (closing marks, stops, commas, the ellipsis and the dash)...
bool MayNotStartLine(char32_t cp) {
    static constexpr std::u32string_view kClosing =
        U"。，、；：？！…—’”）》〉」』】〕〗］｝〙〛．｡､"
        U"!),.:;?]}";
    return kClosing.find(cp) != std::u32string_view::npos;
}

// ...and punctuation that may not end one (opening brackets and quotation marks).
bool MayNotEndLine(char32_t cp) {
    static constexpr std::u32string_view kOpening = U"（《〈「『【〔〖［｛〘〚‘“([{";
    return kOpening.find(cp) != std::u32string_view::npos;
}

// The point where a ray from the centre of the unit square at `angle` leaves it.
Vec2 SquareEdgePoint(float angle) {
    // Scaling the direction until its larger component is 0.5 puts the point on an edge: angle 0
    // gives (1, 0.5), and 45 degrees gives the corner (1, 1). The divisor cannot be zero, since
    // sine and cosine never vanish together.
    float c = std::cos(angle), s = std::sin(angle);
    float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + c * t, 0.5f + s * t};
}
// Control characters (the carriage return a CRLF file leaves behind among them) have no glyph; the font
// would draw a box for each.
void AssignDrawable(std::string& out, std::string_view text) {
    // Clearing keeps the string's capacity, so a reused line seldom allocates. The text must not
    // view `out` itself, which is emptied first.
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t cp = NextCodePoint(text, i);
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        out.append(text.substr(at, i - at));
    }
}

}  // namespace

// ---- Graphic

void Graphic::Awake() {
    Rect* rect = Rect::Of(GameObject());
    if (!rect) rect = GameObject().AddComponent<Rect>();
    rect->graphic_ = this;
}

Rect* Graphic::GetRect() const {
    return Rect::Of(GameObject());
}

Color Graphic::DrawColor() const {
    Color c = color_ * stateTint_;
    c.a *= GroupOpacity::AlphaAt(GameObject());
    return c;
}

// ---- Picture

void Picture::SetNativeSize() {
    if (!sprite_) return;
    if (Rect* rect = GetRect())
        rect->SetSize({static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)});
}

Picture::Area Picture::DrawArea() const {
    Rect* rect = GetRect();
    if (!rect) return {};
    RectArea r = rect->LocalRect();
    Area area{r.Min(), r.Max()};
    if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 && r.width > 0 &&
        r.height > 0) {
        float spriteAspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
        float rectAspect = r.width / r.height;
        Vec2 pivot = rect->Pivot();
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            area.min.y = r.y + (r.height - h) * pivot.y;
            area.max.y = area.min.y + h;
        } else {
            float w = r.height * spriteAspect;
            area.min.x = r.x + (r.width - w) * pivot.x;
            area.max.x = area.min.x + w;
        }
    }
    return area;
}

// The counterpart of DrawArea's fit: the quad keeps the whole rect and the uv range narrows
// instead. A 200x100 sprite in a square rect has aspects 2 and 1, so half its width shows; with
// pivot.x 0.5 that is u from 0.25 to 0.75.
Picture::Area Picture::SpriteWindow() const {
    Area window{{0, 0}, {1, 1}};
    Rect* rect = GetRect();
    if (!cropToFill_ || preserveAspect_ || !rect || !sprite_ || sprite_->width <= 0 || sprite_->height <= 0)
        return window;
    const RectArea r = rect->LocalRect();
    if (r.width <= 0 || r.height <= 0) return window;
    const float spriteAspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    const float rectAspect = r.width / r.height;
    const Vec2 pivot = rect->Pivot();
    if (spriteAspect > rectAspect) {
        const float shown = rectAspect / spriteAspect;
        window.min.x = (1 - shown) * pivot.x;
        window.max.x = window.min.x + shown;
    } else if (spriteAspect < rectAspect) {
        const float shown = spriteAspect / rectAspect;
        window.min.y = (1 - shown) * pivot.y;
        window.max.y = window.min.y + shown;
    }
    return window;
}

void Picture::AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const {
    const float amount = Clamp01(fillAmount_);  // the loader writes the field unclamped
    // Leaves before BeginItem so an empty fill adds no item. Without a fill method the amount is
    // ignored, even at 0.
    if (fillMethod_ != FillMethod::None && amount <= 0) return;
    const Area area = DrawArea();
    const Area window = SpriteWindow();
    out.BeginItem(DrawKind::Triangles, *this, sprite_);
    // A fraction of the drawn area, as a point of it and as a point of the sprite.
    auto local = [&](Vec2 uv) {
        return Vec2{area.min.x + (area.max.x - area.min.x) * uv.x,
                    area.min.y + (area.max.y - area.min.y) * uv.y};
    };
    // Both mappings take the same fraction, so a partial fill uncovers the sprite in place instead
    // of squeezing it into the filled part.
    auto texture = [&](Vec2 uv) {
        return Vec2{window.min.x + (window.max.x - window.min.x) * uv.x,
                    window.min.y + (window.max.y - window.min.y) * uv.y};
    };
    switch (fillMethod_) {
        case FillMethod::None:
            AddQuad(out, toScreen, area.min, area.max, window.min, window.max, color);
            break;
        case FillMethod::Horizontal: {
            float f = amount;
            Vec2 uvMin{0, 0}, uvMax{f, 1};
            // A fill of 0.25 from the right covers u from 0.75 to 1; any other origin fills from
            // the left.
            if (fillOrigin_ == FillOrigin::Right) uvMin.x = 1 - f, uvMax.x = 1;
            AddQuad(out, toScreen, local(uvMin), local(uvMax), texture(uvMin), texture(uvMax), color);
            break;
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
            // The table follows the FillOrigin values, so reordering the enum would turn the
            // fills. The mask keeps the index within the four entries for a number that names no
            // origin.
            float start = kStart[static_cast<int>(fillOrigin_) & 3];
            float sweep = amount * 2 * kPi * (fillClockwise_ ? -1.0f : 1.0f);
            auto vertex = [&](Vec2 uv) {
                return out.AddVertex(toScreen.Apply(local(uv)), texture(uv), color);
            };
            int centre = vertex({0.5f, 0.5f});
            int previous = vertex(SquareEdgePoint(start));
            // The fan turns at every corner of the square it passes (corners lie at 45 + 90k degrees).
            float end = start + sweep;
            float step = kPi / 2;
            // Picks the first corner from the start in the sweep's direction. From the bottom (-90
            // degrees), clockwise gives floor(-1.5) = -2, so -180 + 45 = -135, the bottom left;
            // counterclockwise gives ceil(-1.5) = -1, so -45, the bottom right.
            float firstCorner = fillClockwise_ ? std::floor((start - kPi / 4) / step) * step + kPi / 4
                                               : std::ceil((start - kPi / 4) / step) * step + kPi / 4;
            for (float corner = firstCorner;; corner += fillClockwise_ ? -step : step) {
                bool before = fillClockwise_ ? corner > end : corner < end;
                if (!before) break;
                if (corner == start) continue;
                int next = vertex(SquareEdgePoint(corner));
                out.AddTriangle(centre, previous, next);
                previous = next;
            }
            // Closes the fan at the end angle. A clockwise quarter from the bottom passes the
            // corner at -135 and ends at -180, which makes two triangles.
            out.AddTriangle(centre, previous, vertex(SquareEdgePoint(end)));
            break;
        }
    }
}

// ---- Label

void Label::SetText(std::string_view text) {
    // Set before the comparison, so assigning the text the label already shows still counts as set
    // by code.
    textSetByCode_ = true;
    if (text == text_) return;
    text_.assign(text);  // keeps the storage, so a text growing by a character at a time rarely allocates
    layoutDirty_ = true;
}
void Label::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    layoutDirty_ = true;
}
void Label::SetAlignment(TextAlign align) {
    if (align == alignment_) return;
    alignment_ = align;
    layoutDirty_ = true;
}
void Label::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    layoutDirty_ = true;
}

float Label::LineHeight() const {
    return FontService::Get().LineHeight(fontSize_);
}

// The size and pivot are stored first because LayOut reads them from the members, not from the
// rect. The returned reference is to the cache, whose contents change at a later layout. A label
// without a rect has size zero and so does not wrap.
const std::vector<LabelLine>& Label::Lines() const {
    Rect* rect = GetRect();
    Vec2 size = rect ? rect->Size() : Vec2{};
    Vec2 pivot = rect ? rect->Pivot() : Vec2{};
    if (layoutDirty_ || size != laidOutSize_ || pivot != laidOutPivot_) {
        laidOutSize_ = size;
        laidOutPivot_ = pivot;
        LayOut();
        layoutDirty_ = false;
    }
    return lines_;
}

// Works in two passes: text is cut into paragraphs, then tokens, then lines handed to `flush`;
// once the line count is known, the block is positioned. Call it through Lines(), which fills in
// laidOutSize_ and laidOutPivot_ first.
void Label::LayOut() const {
    // Lines are rewritten in place and a surplus is kept aside for later, so relaying a changed text
    // reuses their storage instead of allocating.
    std::size_t lineCount = 0;
    FontService& font = FontService::Get();
    const float maxWidth = laidOutSize_.x;
    auto measure = [&](std::string_view s) { return font.MeasureLine(s, fontSize_).x; };

    // Breaks are allowed at spaces and around wide (CJK) characters, but never before closing or after
    // opening punctuation; a word wider than the rect is broken between code points.
    auto flush = [&](std::string_view line) {
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (lineCount == lines_.size()) {
            if (spareLines_.empty()) {
                lines_.emplace_back();
            } else {
                lines_.push_back(std::move(spareLines_.back()));
                spareLines_.pop_back();
            }
        }
        LabelLine& laid = lines_[lineCount++];
        AssignDrawable(laid.text, line);
        laid.position = {};
        laid.width = measure(laid.text);
    };
    std::string_view all = text_;
    std::size_t paragraphStart = 0;
    // The `<=` lets an empty text give one empty line, and a text ending in a newline give an
    // empty last line. At the end of the text paragraphStart becomes size + 1, which ends the
    // loop.
    while (paragraphStart <= all.size()) {
        std::size_t paragraphEnd = all.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = all.size();
        std::string_view paragraph = all.substr(paragraphStart, paragraphEnd - paragraphStart);
        if (!wrap_ || maxWidth <= 0) {
            flush(paragraph);
        } else {
            // Between tokens, the pending line runs from lineStart to `i`, and lineWidth is the
            // sum of its token widths.
            std::size_t lineStart = 0, i = 0;
            float lineWidth = 0;
            // Past the end of the paragraph: no code point decodes to this.
            constexpr char32_t kEnd = 0xFFFFFFFF;
            auto peek = [&](std::size_t at, std::size_t& next) {
                next = at;
                return at < paragraph.size() ? NextCodePoint(paragraph, next) : kEnd;
            };
            while (i < paragraph.size()) {
                // Next token: a run of spaces, or what no line may be broken inside: a word or one wide
                // character, with the opening punctuation before it and the closing punctuation after
                // it (so no line ends with an opening bracket or begins with a full stop).
                std::size_t tokenStart = i;
                std::size_t next = i;
                char32_t cp = peek(i, next);
                if (cp == U' ') {
                    while (i < paragraph.size() && paragraph[i] == ' ') ++i;
                } else {
                    while (MayNotEndLine(cp)) {
                        i = next;
                        cp = peek(i, next);
                    }
                    if (IsWideCodePoint(cp)) {
                        i = next;
                    } else {
                        while (cp != kEnd && cp != U' ' && !IsWideCodePoint(cp)) {
                            i = next;
                            cp = peek(i, next);
                        }
                    }
                    // Reads again from `i` because the wide branch leaves `cp` on the character it
                    // has just taken.
                    for (cp = peek(i, next); MayNotStartLine(cp); cp = peek(i, next)) i = next;
                }
                std::string_view token = paragraph.substr(tokenStart, i - tokenStart);
                float tokenWidth = measure(token);
                bool isSpace = token.front() == ' ';
                // With a width of 100, words of 40 and spaces of 10, two words and their spaces
                // reach 100, so a third word moves down. Spaces are accepted even past the edge,
                // since flush trims them; at the start of a line, a paragraph's first included,
                // they are skipped.
                if (lineWidth + tokenWidth <= maxWidth || isSpace) {
                    if (!(isSpace && tokenStart == lineStart))
                        lineWidth += tokenWidth;
                    else
                        lineStart = i;  // no leading spaces on a wrapped line
                    continue;
                }
                if (tokenStart > lineStart) {
                    flush(paragraph.substr(lineStart, tokenStart - lineStart));
                    lineStart = tokenStart;
                    lineWidth = 0;
                    if (tokenWidth <= maxWidth) {
                        lineWidth = tokenWidth;
                        continue;
                    }
                }
                // A token wider than a whole line: cut it between code points, but never before a
                // closing or after an opening mark (those hang past the edge instead).
                std::size_t k = tokenStart;
                char32_t previous = kEnd;
                while (k < i) {
                    const char32_t c = peek(k, next);
                    const float w = measure(paragraph.substr(k, next - k));
                    const bool mayBreak = !MayNotStartLine(c) && !MayNotEndLine(previous);
                    // Requiring k > lineStart puts at least one code point on each line, even in a
                    // rect narrower than a glyph. With a width of 100 and eight letters of 30, the
                    // cuts fall after three and six, and lineWidth ends at 60 for the next token
                    // to continue from.
                    if (lineWidth + w > maxWidth && k > lineStart && mayBreak) {
                        flush(paragraph.substr(lineStart, k - lineStart));
                        lineStart = k;
                        lineWidth = 0;
                    }
                    lineWidth += w;
                    previous = c;
                    k = next;
                }
            }
            // Also runs for an empty paragraph, so blank lines keep their height.
            flush(paragraph.substr(lineStart));
        }
        paragraphStart = paragraphEnd + 1;
    }

    while (lines_.size() > lineCount) {
        spareLines_.push_back(std::move(lines_.back()));
        lines_.pop_back();
    }

    // Place the block: vertical alignment of all lines, horizontal alignment per line.
    const float lineHeight = LineHeight();
    const float total = lineHeight * static_cast<float>(lines_.size());
    const int align = static_cast<int>(alignment_);
    // Relies on TextAlign listing its values by rows of three: MiddleRight is 5, so row 1 and
    // column 2.
    const int row = align / 3, column = align % 3;
    // Local space has its origin at the pivot: with pivot.x 0.5 and a width of 200, left is -100.
    const float left = -laidOutPivot_.x * laidOutSize_.x;
    const float bottom = -laidOutPivot_.y * laidOutSize_.y;
    // y grows upward, so lines are placed from the top down. For a middle row with a height of 100
    // and a total of 60, the first line's top is at bottom + 80 and the block ends at bottom + 20.
    float top = row == 0   ? bottom + laidOutSize_.y
                : row == 1 ? bottom + (laidOutSize_.y + total) * 0.5f
                           : bottom + total;
    for (LabelLine& line : lines_) {
        float x = column == 0   ? left
                  : column == 1 ? left + (laidOutSize_.x - line.width) * 0.5f
                                : left + laidOutSize_.x - line.width;
        line.position = {x, top};
        top -= lineHeight;
    }
}

void Label::AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const {
    const std::vector<LabelLine>& lines = Lines();
    if (lines.empty()) return;
    DrawItem& item = out.BeginItem(DrawKind::Text, *this, nullptr);
    Vec2 up = toScreen.ApplyVector({0, 1});
    Vec2 right = toScreen.ApplyVector({1, 0});
    item.rotation = std::atan2(right.y, right.x) * 180.0f / kPi;
    // The length of the mapped unit vector is the vertical scale, so size 32 at scale 1.5 gives 48
    // pixels.
    float pixels = fontSize_ * up.Length();
    const float alignment = static_cast<float>(static_cast<int>(alignment_) % 3) * 0.5f;
    for (const LabelLine& line : lines) {
        if (line.text.empty()) continue;
        out.texts.push_back({line.text, toScreen.Apply(line.position), pixels, color,
                             line.width * right.Length(), alignment});
    }
    item.textCount = static_cast<int>(out.texts.size()) - item.firstText;
}

// ---- MeshGraphic

void MeshGraphic::Rebuild() const {
    Rect* rect = GetRect();
    Vec2 size = rect ? rect->Size() : Vec2{};
    Vec2 pivot = rect ? rect->Pivot() : Vec2{};
    if (!meshDirty_ && size == builtSize_ && pivot == builtPivot_) return;
    builtSize_ = size;
    builtPivot_ = pivot;
    vertices_.clear();
    triangles_.clear();
    // PopulateMesh gets both vectors empty, with their capacity kept, and its indices count from
    // 0.
    PopulateMesh(vertices_, triangles_);
    meshDirty_ = false;
}

const std::vector<MeshVertex>& MeshGraphic::Vertices() const {
    Rebuild();
    return vertices_;
}

const std::vector<int>& MeshGraphic::Triangles() const {
    Rebuild();
    return triangles_;
}

void MeshGraphic::PopulateMesh(std::vector<MeshVertex>& vertices, std::vector<int>& triangles) const {
    Rect* rect = GetRect();
    if (!rect) return;
    RectArea r = rect->LocalRect();
    vertices.push_back({r.Min(), Color::White(), {0, 0}});
    vertices.push_back({{r.x, r.y + r.height}, Color::White(), {0, 1}});
    vertices.push_back({r.Max(), Color::White(), {1, 1}});
    vertices.push_back({{r.x + r.width, r.y}, Color::White(), {1, 0}});
    triangles.insert(triangles.end(), {0, 1, 2, 0, 2, 3});
}

void MeshGraphic::AppendDrawItems(DrawList& out, const Affine2& toScreen, Color color) const {
    Rebuild();
    if (triangles_.empty()) return;
    out.BeginItem(DrawKind::Triangles, *this, texture_);
    // Mesh indices count from the mesh's own first vertex, while the draw list is shared: with 40
    // vertices already there, triangle 0, 1, 2 becomes 40, 41, 42.
    int base = static_cast<int>(out.vertices.size());
    for (const MeshVertex& v : vertices_) out.AddVertex(toScreen.Apply(v.position), v.uv, v.color * color);
    const int count = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // A bad index from a custom mesh drops that triangle instead of reading out of range.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        out.AddTriangle(base + a, base + b, base + c);
    }
}

// ---- GroupOpacity

void GroupOpacity::Awake() {
    // Unlike Graphic, adds no rect when there is none; the queries below look the component up on
    // each object and do not need this link.
    if (Rect* rect = Rect::Of(GameObject())) rect->group_ = this;
}

namespace {
// A disabled group counts as absent, so it neither fades nor blocks.
GroupOpacity* GroupOn(const SceneObject& o) {
    GroupOpacity* g = o.GetComponent<GroupOpacity>();
    return g && g->Enabled() ? g : nullptr;
}
}  // namespace

// Starts at the object itself and multiplies upward: 0.5 inside 0.5 gives 0.25, and no group at
// all gives 1.
float GroupOpacity::AlphaAt(const SceneObject& object) {
    float alpha = 1;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (GroupOpacity* g = GroupOn(*o)) alpha *= g->alpha_;
    }
    return alpha;
}

// One disallowing group anywhere on the way up settles it, so a nested group cannot switch its
// subtree back on.
bool GroupOpacity::InteractableAt(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (GroupOpacity* g = GroupOn(*o); g && !g->interactable_) return false;
    }
    return true;
}

bool GroupOpacity::BlocksRaycastsAt(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (GroupOpacity* g = GroupOn(*o); g && !g->blocksRaycasts_) return false;
    }
    return true;
}

}  // namespace plat
