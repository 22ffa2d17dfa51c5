/*
 * Draws the interface's draw list through an SDL_Renderer, keeping rasterised pictures and text
 * lines as textures between frames. Draw flips the vertices to y down, has workers rasterise new
 * pictures, prepares the items front to back so that hidden ones drop out, then paints the whole
 * frame or its changed parts in list order and evicts old textures last. RasterizeAhead fills the
 * same picture cache outside Draw for items that are still to come, within a budget. Draw advances
 * frame_, and cached entries record the frame they were last used in, which is how eviction spares
 * what the current frame needs.
 */
#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "platform/backend/sdl/FontLibrary.h"
#include "platform/backend/sdl/PixelCompositor.h"
#include "platform/backend/sdl/SvgSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace plat {
namespace {

constexpr int kMinSvgPixels = 8;
constexpr int kMaxSvgPixels = 4096;
// A text texture not drawn for this many frames is freed.
constexpr std::int64_t kTextKeepFrames = 120;
// Opaque rectangles remembered while looking for what they hide (the largest are kept).
constexpr std::size_t kMaxCovering = 16;
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979;
// Vector pictures of at most this many pixels at their own size are checked for being one colour.
constexpr int kFlatCheckPixels = 64 * 64;
// What rasterising a pixel is taken to cost until it is measured on this machine, and the fewest pixels
// of one piece of work it is measured from.
constexpr double kLearnPixels = 256 * 256;
// At this rate a picture of 1000 by 1000 pixels is expected to take 20 ms, the figure
// RasterizeAhead compares with its time budget.
constexpr double kFirstSecondsPerPixel = 20e-9;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The extension is lowered first, so ".SVG" counts too. The lambda takes an unsigned char because
// std::tolower is undefined for negative values.
bool IsSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

int RoundPixels(float v) {
    return static_cast<int>(std::lround(v));
}

// The lower bound of 1 matters beyond drawing: RasterizeImage takes a width of 0 to mean the
// picture's own size, so a tiny vector picture must not round down to it.
int ClampSide(float pixels) {
    return std::clamp(RoundPixels(pixels), 1, kMaxSvgPixels);
}

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Shared edges count as inside, so a rectangle contains another of the same place and size.
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Compares raw 32-bit pixels, alpha included, so a one-colour shape with transparent surroundings
// does not pass. Rows are stepped by the pitch, which may be wider than the pixels in them.
bool OneColour(SDL_Surface* surface) {
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    const Uint32 first = *static_cast<const Uint32*>(surface->pixels);
    bool same = true;
    for (int y = 0; y < surface->h && same; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t(y) * surface->pitch);
        same = std::all_of(row, row + surface->w, [&](Uint32 pixel) { return pixel == first; });
    }
    SDL_UnlockSurface(surface);
    return same;
}

// A format without alpha bits is opaque without reading a pixel. A surface with alpha that cannot
// be read here counts as not opaque, so it is blended and hides nothing.
bool AllOpaque(SDL_Surface* surface) {
    const Uint32 alpha = surface->format->Amask;
    if (alpha == 0) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & alpha) != alpha) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

// A textured rectangle given as two triangles over four corners, in window pixels (y down). SDL's
// software renderer reads past a texture's edge when such a pair goes through its geometry path, so
// rectangles are drawn as copies; other textured shapes go one triangle per call, which never takes it.
struct Quad {
    float u0, u1, v0, v1;   // texture coordinates spanned (v down)
    SDL_FPoint origin;      // the corner at (u0, v0)
    SDL_FPoint across, up;  // from that corner to the ones at (u1, v0) and (u0, v1)
    SDL_Color color;
    float Width() const { return std::hypot(across.x, across.y); }
    float Height() const { return std::hypot(up.x, up.y); }
    // Comparing with exactly 0 works because AsQuad has already flattened tiny slants. A rectangle
    // turned by 180 degrees has a negative across.x and so takes the rotated path.
    bool AxisAligned() const { return across.y == 0 && up.x == 0 && across.x > 0 && up.y > 0; }
    double Angle() const { return std::atan2(across.y, across.x) * kRadiansToDegrees; }
    // The whole picture's size on screen, of which this rectangle shows the spanned part.
    float PictureWidth() const { return u1 > u0 ? Width() / (u1 - u0) : Width(); }
    // A rectangle 100 pixels high that spans v from 0.25 to 0.75 shows half the picture, so the
    // whole is 200 high. Without a span its own height stands in, which avoids dividing by zero.
    float PictureHeight() const { return v1 > v0 ? Height() / (v1 - v0) : Height(); }
};

// Recognises six indices over four distinct vertices of one colour whose texture coordinates sit
// at the four corners of their range and whose positions form a right-angled rectangle. Everything
// else gives nullopt and is drawn as geometry, including a plain rectangle whose vertices share
// one texture coordinate.
std::optional<Quad> AsQuad(const SDL_Vertex* vertices, const int* indices, int indexCount) {
    if (indexCount != 6) return std::nullopt;
    int corners[4];
    int unique = 0;
    for (int k = 0; k < 6; ++k) {
        const int v = indices[k];
        if (std::find(corners, corners + unique, v) != corners + unique) continue;
        if (unique == 4) return std::nullopt;
        corners[unique++] = v;
    }
    if (unique != 4) return std::nullopt;
    Quad quad;
    // The starting values lie outside 0 to 1, so for coordinates in that range the first corner
    // replaces them.
    quad.u0 = 2, quad.u1 = -1, quad.v0 = 2, quad.v1 = -1;
    for (int c : corners) {
        quad.u0 = std::min(quad.u0, vertices[c].tex_coord.x),
        quad.u1 = std::max(quad.u1, vertices[c].tex_coord.x);
        quad.v0 = std::min(quad.v0, vertices[c].tex_coord.y),
        quad.v1 = std::max(quad.v1, vertices[c].tex_coord.y);
    }
    const SDL_Vertex* at[2][2] = {};
    for (int c : corners) {
        const SDL_FPoint uv = vertices[c].tex_coord;
        const bool uMin = uv.x == quad.u0, uMax = uv.x == quad.u1, vMin = uv.y == quad.v0,
                   vMax = uv.y == quad.v1;
        // Each corner has to be at exactly one end in u and in v. Both flags false means a point
        // in between, both true means no span at all. Exact comparison holds because the ends were
        // copied from these same values.
        if ((uMin == uMax) || (vMin == vMax)) return std::nullopt;
        at[uMax][vMax] = &vertices[c];
    }
    for (int c = 1; c < 4; ++c) {
        if (!SameColor(vertices[corners[0]].color, vertices[corners[c]].color)) return std::nullopt;
    }
    // Two corners with the same texture coordinates share a slot and leave another one empty,
    // which is caught here before the pointers are read.
    if (!at[0][0] || !at[1][0] || !at[0][1] || !at[1][1]) return std::nullopt;
    const SDL_FPoint p00 = at[0][0]->position, p10 = at[1][0]->position, p01 = at[0][1]->position,
                     p11 = at[1][1]->position;
    // With y down, an upright 10 by 5 rectangle has across (10, 0), up (0, 5) and a cross product
    // of 50. Mirrored in one direction it gives -50 and is refused, since the copies below are
    // drawn with SDL_FLIP_NONE.
    const float ax = p10.x - p00.x, ay = p10.y - p00.y, bx = p01.x - p00.x, by = p01.y - p00.y;
    // Only an unmirrored parallelogram with right angles is a rotated rectangle.
    if (std::abs(p00.x + p11.x - p10.x - p01.x) > 0.5f || std::abs(p00.y + p11.y - p10.y - p01.y) > 0.5f ||
        ax * by - ay * bx <= 0 ||
        std::abs(ax * bx + ay * by) > 1e-3f * std::hypot(ax, ay) * std::hypot(bx, by))
        return std::nullopt;
    quad.origin = p00;
    // Within a thousandth of a pixel of axis-aligned counts as axis-aligned.
    quad.across = {ax, std::abs(ay) < 1e-3f ? 0 : ay};
    quad.up = {std::abs(bx) < 1e-3f ? 0 : bx, by};
    quad.color = at[0][0]->color;
    return quad;
}

// The pixel size of the whole picture on screen that a textured shape shows, from its first triangle
// that spans some texture.
std::optional<SDL_FPoint> PictureSizeOf(const SDL_Vertex* vertices, const int* indices, int indexCount) {
    for (int k = 0; k + 3 <= indexCount; k += 3) {
        const SDL_Vertex &a = vertices[indices[k]], &b = vertices[indices[k + 1]],
                         &c = vertices[indices[k + 2]];
        const float du1 = b.tex_coord.x - a.tex_coord.x, dv1 = b.tex_coord.y - a.tex_coord.y;
        const float du2 = c.tex_coord.x - a.tex_coord.x, dv2 = c.tex_coord.y - a.tex_coord.y;
        const float det = du1 * dv2 - du2 * dv1;
        // The determinant is twice the triangle's signed area in texture space; near zero the
        // division below would blow up, so the next triangle is tried.
        if (std::abs(det) < 1e-9f) continue;
        // Solve position = origin + du * perU + dv * perV for the screen vectors of one whole texture.
        const float px1 = b.position.x - a.position.x, py1 = b.position.y - a.position.y;
        const float px2 = c.position.x - a.position.x, py2 = c.position.y - a.position.y;
        // For texture steps (0.5, 0) and (0, 0.5) over screen steps (50, 0) and (0, 30), det is
        // 0.25, perU is (100, 0) and perV is (0, 60): the whole picture is 100 by 60.
        const SDL_FPoint perU{(px1 * dv2 - px2 * dv1) / det, (py1 * dv2 - py2 * dv1) / det};
        const SDL_FPoint perV{(px2 * du1 - px1 * du2) / det, (py2 * du1 - py1 * du2) / det};
        return SDL_FPoint{std::hypot(perU.x, perU.y), std::hypot(perV.x, perV.y)};
    }
    return std::nullopt;
}

SDL_Rect BoundsOf(const SDL_Vertex* vertices, const int* indices, int indexCount) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < indexCount; ++k) {
        const SDL_FPoint p = vertices[indices[k]].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Without any index the starting values are still crossed over, and the result is an empty
    // rectangle.
    if (x0 > x1) return {};
    // A pixel beyond each edge, whatever rule the rasteriser rounds by.
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    // Points from x 10.2 to 20.5 give a left of 9 and a width of 13, which covers pixels 9 to 21.
    return {left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
}

// The part of a raster of this size that a rectangle shows.
SDL_Rect SourceOf(const Quad& quad, int width, int height) {
    SDL_Rect source{RoundPixels(quad.u0 * float(width)), RoundPixels(quad.v0 * float(height)),
                    std::max(1, RoundPixels((quad.u1 - quad.u0) * float(width))),
                    std::max(1, RoundPixels((quad.v1 - quad.v0) * float(height)))};
    // Start and size are rounded separately and can overshoot together: u from 0.5 to 1 on a
    // raster 101 wide gives x 51 and width 51, one past the edge, so the width is cut to 50.
    source.w = std::min(source.w, width - source.x);
    source.h = std::min(source.h, height - source.y);
    return source;
}

// Where an axis-aligned copy of `source` lands for a rectangle snapped to `target`: a copy of the
// texture's own size is drawn unscaled, and a pixel of rounding apart is that size too.
SDL_Rect CopyTarget(SDL_Rect target, const SDL_Rect& source) {
    // Each side is judged by itself: a 100 by 50 target for a 101 by 80 source becomes 101 by 50
    // and is still drawn scaled.
    if (std::abs(target.w - source.w) <= 1) target.w = source.w;
    if (std::abs(target.h - source.h) <= 1) target.h = source.h;
    return target;
}

// The pixel size on screen of the whole picture a textured shape shows.
SDL_FPoint ShownPictureSize(const SDL_Vertex* vertices, const int* indices, int indexCount,
                            const std::optional<Quad>& quad, const Sprite& sprite) {
    // The sprite's own size is the last resort, for a shape where no triangle spans any texture.
    if (quad) return {quad->PictureWidth(), quad->PictureHeight()};
    if (auto size = PictureSizeOf(vertices, indices, indexCount)) return *size;
    return {float(sprite.width), float(sprite.height)};
}

// Position and v are flipped together, which keeps pictures upright: at a height of 600, y 100
// becomes 500, and v 0.25 becomes 0.75.
SDL_Vertex ToSdlVertex(const DrawVertex& v, float height) {
    return {{v.position.x, height - v.position.y}, ToSdl(v.color), {v.uv.x, 1.0f - v.uv.y}};
}

// An axis-aligned rectangle snapped to whole pixels, so an equally sized texture copies unscaled.
SDL_Rect Snapped(const Quad& quad) {
    // The edges are rounded, not the size, so neighbours meet without a gap: x from 10.4 to 20.6
    // gives 10 and a width of 11, and a rectangle starting at 20.6 starts at pixel 21.
    const int x0 = RoundPixels(quad.origin.x), y0 = RoundPixels(quad.origin.y);
    return {x0, y0, RoundPixels(quad.origin.x + quad.across.x) - x0,
            RoundPixels(quad.origin.y + quad.up.y) - y0};
}

}  // namespace

// The renderer is not owned. The destructor destroys textures made from it but not the renderer
// itself, so it has to outlive this object.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts,
                         std::size_t rasterBudgetBytes, int maxTextureSide)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      rasterBudget_(rasterBudgetBytes),
      pool_(std::make_unique<RasterPool>(RasterPool::WorkersForThisMachine())),
      secondsPerPixel_(kFirstSecondsPerPixel) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Every renderer that takes this format draws from it without converting; the software one blends
    // it into the frame on its fast path.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 &&
        std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                  Uint32(SDL_PIXELFORMAT_ARGB8888)) != info.texture_formats + info.num_texture_formats)
        rasterFormat_ = SDL_PIXELFORMAT_ARGB8888;
    // A renderer that reports no limit (the software one) takes any size.
    auto limit = [&](int reported) {
        // A maxTextureSide of 0 sets no limit of its own. With 4096 and a renderer reporting 8192
        // the result is 4096; with neither, it is 0, which the later size checks read as
        // unlimited.
        if (reported <= 0) return maxTextureSide;
        return maxTextureSide > 0 ? std::min(reported, maxTextureSide) : reported;
    };
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    maxTextureWidth_ = limit(known ? info.max_texture_width : 0);
    maxTextureHeight_ = limit(known ? info.max_texture_height : 0);
}

// Surfaces and textures are held as raw pointers in plain structs, so pending rasters, a
// half-finished banded picture and both caches each have to be released by hand.
SdlRenderer::~SdlRenderer() {
    for (Wanted& wanted : rasterizedForFrame_) SDL_FreeSurface(wanted.image.surface);
    if (banded_) SDL_FreeSurface(banded_->surface);
    for (auto& [file, picture] : pictures_) {
        for (Raster& raster : picture.rasters) Free(raster);
    }
    for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
}

// Turns on two things: unscaled pictures can be blended straight into the target's pixels, and
// Draw can repaint just the changed parts. Until it is called, frames are redrawn whole.
// Repainting in parts leaves the rest of the last frame standing, so the target has to keep its
// pixels between frames.
void SdlRenderer::BlendInto(SDL_Surface* target) {
    compositor_ = PixelCompositor::For(target);
    dirty_ = std::make_unique<DirtyRegion>();
}

// Raster is copied freely, for example into Prepared, and so does not free itself. This is called
// on the cache's entry, after which such copies must not be drawn with.
void SdlRenderer::Free(Raster& raster) {
    SDL_DestroyTexture(raster.texture);
    delete raster.picture;
    raster.texture = nullptr;
    raster.picture = nullptr;
}

// A shown size of 300 has a log2 of about 8.23, which rounds up to 8.25 and gives 304. The small
// subtraction keeps exact steps where they are: without it, a rounding error in log2 could lift
// 256 to the next bucket.
int SdlRenderer::SvgBucketPixels(float shownPixels) {
    const float px = std::clamp(shownPixels, float(kMinSvgPixels), float(kMaxSvgPixels));
    // Quarter-octave steps: at most about 19% more pixels than shown.
    const float step = std::ceil(std::log2(px) * 4.0f - 1e-4f) / 4.0f;
    return std::clamp(int(std::lround(std::exp2(step))), kMinSvgPixels, kMaxSvgPixels);
}

// The number of rasters is counted from the cache at the moment of the call, while the item and
// pixel counts are those of the last Draw.
RendererStats SdlRenderer::Stats() const {
    RendererStats stats;
    for (const auto& [file, picture] : pictures_) stats.rasters += picture.rasters.size();
    stats.rasterBytes = rasterBytes_;
    stats.rasterized = rasterized_;
    stats.rasterizedAhead = rasterizedAhead_;
    stats.drawnItems = drawnItems_;
    stats.hiddenItems = hiddenItems_;
    stats.blendedPixels = blendedPixels_;
    stats.copiedPixels = copiedPixels_;
    stats.redrawnPixels = redrawnPixels_;
    stats.redrawnItems = redrawnItems_;
    stats.redrawnBlendedPixels = redrawnBlendedPixels_;
    stats.redrawnCopiedPixels = redrawnCopiedPixels_;
    return stats;
}

void SdlRenderer::DrawInterface(Vec2 targetSize) {
    CollectDrawItems(list_);
    Draw(list_, targetSize);
}

// frame_ advances before anything is marked as used, and vertices_ is filled before rasterising,
// preparing and painting, which all read it. Moving either step later would make them work from
// the previous frame.
void SdlRenderer::Draw(const DrawList& list, Vec2 targetSize) {
    ++frame_;
    const float height = targetSize.y;
    vertices_.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i)
        vertices_[i] = ToSdlVertex(list.vertices[i], height);
    RasterizeNewInParallel(list);

    // Cleared before the items are prepared, because PictureRaster raises it when a picture has to
    // make do with another size.
    drewStandIns_ = false;
    // Front to back: an item wholly under an opaque rectangle drawn later is left out.
    prepared_.resize(list.items.size());
    placedLines_.resize(list.texts.size());
    covering_.clear();
    for (std::size_t i = list.items.size(); i-- > 0;) {
        Prepared& p = prepared_[i];
        Prepare(list, list.items[i], targetSize, p);
        if (!p.drawn || !p.hideable) continue;
        // covering_ holds targets of items later in the list at this point, as an item joins it
        // after its own test. A hidden item need not join: whatever hides it covers at least as
        // much.
        p.hidden = std::any_of(covering_.begin(), covering_.end(),
                               [&](const SDL_Rect& c) { return Contains(c, p.bounds); });
        if (p.hidden || !p.covers) continue;
        auto area = [](const SDL_Rect& r) { return std::int64_t(r.w) * r.h; };
        // Once the list is full, a larger rectangle takes the place of the smallest. Forgetting
        // one costs some needless drawing underneath it but does not change the picture.
        if (covering_.size() < kMaxCovering) {
            covering_.push_back(p.target);
        } else if (auto smallest = std::min_element(
                       covering_.begin(), covering_.end(),
                       [&](const SDL_Rect& a, const SDL_Rect& b) { return area(a) < area(b); });
                   area(*smallest) < area(p.target)) {
            *smallest = p.target;
        }
    }

    drawnItems_ = hiddenItems_ = redrawnItems_ = 0;
    blendedPixels_ = copiedPixels_ = 0;
    redrawnPixels_ = redrawnBlendedPixels_ = redrawnCopiedPixels_ = 0;
    for (const Prepared& p : prepared_) {
        if (!p.drawn) continue;
        ++(p.hidden ? hiddenItems_ : drawnItems_);
        if (!p.hidden) (p.covers ? copiedPixels_ : blendedPixels_) += p.pixels;
    }

    const SDL_Rect whole{0, 0, int(targetSize.x), int(targetSize.y)};
    const bool inParts = RedrawsInParts(list, whole.w, whole.h);
    // A span over the single whole rectangle lets the loop below serve full and partial redraws
    // alike.
    const std::span<const SDL_Rect> parts = inParts ? dirty_->Rects() : std::span<const SDL_Rect>(&whole, 1);
    for (const SDL_Rect& part : parts) {
        if (inParts) {
            SDL_RenderSetClipRect(renderer_, &part);
            if (compositor_) compositor_->SetClip(&part);
        }
        redrawnPixels_ += std::size_t(part.w) * std::size_t(part.h);
        // Clearing is skipped where one remembered opaque rectangle holds the entire part, since
        // it will overwrite each of its pixels.
        if (std::none_of(covering_.begin(), covering_.end(),
                         [&](const SDL_Rect& c) { return Contains(c, part); })) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            if (inParts) {
                // Clearing ignores the clip rectangle; an opaque fill clears within it.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, &part);
                // Blending is put back because the plain fills in DrawTriangles use the renderer's
                // draw blend mode and may be translucent.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderClear(renderer_);
            }
        }
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const DrawItem& item = list.items[i];
            const Prepared& p = prepared_[i];
            SDL_Rect inside;
            if (!p.drawn || p.hidden) continue;
            // An item that touches several parts is drawn once in each, clipped to it, and is
            // counted in redrawnItems_ each time.
            if (inParts && !SDL_IntersectRect(&p.bounds, &part, &inside)) continue;
            ++redrawnItems_;
            if (inParts) {
                // A turned text line has bounds larger than its texture, so the overlap is capped
                // at the item's own pixel count.
                const std::size_t pixels = std::size_t(inside.w) * std::size_t(inside.h);
                (p.covers ? redrawnCopiedPixels_ : redrawnBlendedPixels_) += std::min(pixels, p.pixels);
            }
            if (item.kind == DrawKind::Triangles) {
                DrawTriangles(list, item, p);
            } else {
                DrawTextLines(list, item);
            }
        }
    }
    if (inParts) {
        // Both clips are lifted, as the renderer and the compositor keep them separately and would
        // otherwise carry the last part into later drawing.
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (compositor_) compositor_->SetClip(nullptr);
    } else {
        redrawnBlendedPixels_ = blendedPixels_;
        redrawnCopiedPixels_ = copiedPixels_;
    }
    // Eviction comes last: prepared_ and placedLines_ hold raw pointers into both caches, and
    // freeing a texture earlier would leave the loop above drawing with a destroyed one.
    EvictRasters();
    EvictUnusedText();
}

// Describes each item to dirty_ in list order, then asks whether the frame can be redrawn in
// parts. Whatever can change an item's pixels has to be described here, or a change to it would
// leave the old pixels on screen. It reads prepared_, placedLines_ and vertices_, so it runs after
// preparing.
bool SdlRenderer::RedrawsInParts(const DrawList& list, int width, int height) {
    if (!dirty_) return false;
    dirty_->Begin(width, height);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const Prepared& p = prepared_[i];
        dirty_->Describe(item.kind);
        if (item.kind == DrawKind::Triangles) {
            // The same picture raster, drawn over the same vertices, draws the same pixels.
            if (item.sprite) dirty_->DescribeText(item.sprite->file.native());
            dirty_->Describe(p.raster.width);
            dirty_->Describe(p.raster.height);
            const int* indices = list.indices.data() + item.firstIndex;
            for (int k = 0; k < item.indexCount; ++k) dirty_->Describe(vertices_[std::size_t(indices[k])]);
        } else {
            for (int k = 0; k < item.textCount; ++k) {
                const DrawText& line = list.texts[std::size_t(item.firstText + k)];
                dirty_->DescribeText(line.text);
                // Size and colour are described as rounded for drawing, so a change too small to
                // alter the text does not count as one.
                dirty_->Describe(RoundPixels(line.fontPixels));
                dirty_->Describe(ToSdl(line.color));
                dirty_->Describe(placedLines_[std::size_t(item.firstText + k)].target);
            }
            dirty_->Describe(item.rotation);
        }
        // A hidden or left-out item occupies no pixels, hence the empty rectangle.
        dirty_->EndItem(p.drawn && !p.hidden ? p.bounds : SDL_Rect{}, p.scaled);
    }
    return dirty_->Finish();
}

// Works out where an item lands, which raster it uses and whether it can hide others, without
// painting. For text it also fills placedLines_, which DrawTextLines reads later. The reset
// matters because prepared_ is reused from frame to frame.
void SdlRenderer::Prepare(const DrawList& list, const DrawItem& item, Vec2 targetSize, Prepared& out) {
    out = {};
    const float height = targetSize.y;
    // Text is drawn as it is measured by the font, so it is never known to be hidden.
    if (item.kind != DrawKind::Triangles) {
        out.drawn = false;
        for (int i = 0; i < item.textCount; ++i) {
            const std::size_t index = std::size_t(item.firstText + i);
            const PlacedLine& placed = placedLines_[index] = PlaceLine(list.texts[index], item, height);
            if (!placed.text) continue;
            out.pixels += std::size_t(placed.text->width) * std::size_t(placed.text->height);
            SDL_Rect bounds{int(std::floor(placed.target.x)), int(std::floor(placed.target.y)),
                            int(std::ceil(placed.target.w)), int(std::ceil(placed.target.h))};
            // A line of 40 by 30 has half a diagonal of 25, so the radius is 27 with the margin
            // and the square is 55 wide.
            if (item.rotation != 0) {
                // Turned about its centre: the circle around it holds it at any angle.
                const float radius = std::hypot(placed.target.w, placed.target.h) * 0.5f + 2.0f;
                const float cx = placed.target.x + placed.target.w * 0.5f;
                const float cy = placed.target.y + placed.target.h * 0.5f;
                bounds = {int(std::floor(cx - radius)), int(std::floor(cy - radius)),
                          int(std::ceil(radius * 2.0f)) + 1, int(std::ceil(radius * 2.0f)) + 1};
            }
            if (!out.drawn) out.bounds = bounds;
            SDL_UnionRect(&out.bounds, &bounds, &out.bounds);
            out.drawn = true;
        }
        return;
    }
    if (item.indexCount <= 0) {
        out.drawn = false;
        return;
    }
    out.hideable = true;
    const int* indices = list.indices.data() + item.firstIndex;
    const std::optional<Quad> quad = AsQuad(vertices_.data(), indices, item.indexCount);
    out.quad = quad.has_value();
    out.bounds = BoundsOf(vertices_.data(), indices, item.indexCount);
    // The padded bounds give way to the exact pixels here, because a fill or copy lands on whole
    // pixels. Other shapes keep the padding.
    if (quad && quad->AxisAligned()) out.target = out.bounds = Snapped(*quad);
    if (item.sprite) {
        const SDL_FPoint size =
            ShownPictureSize(vertices_.data(), indices, item.indexCount, quad, *item.sprite);
        const Raster* raster = PictureRaster(*item.sprite, ClampSide(size.x), ClampSide(size.y));
        if (!raster) {
            out.drawn = false;  // already reported; the picture is left out
            return;
        }
        // Kept as a copy, so painting does not depend on the cache entry staying where it is while
        // later items add rasters.
        out.raster = *raster;
    }
    if (quad && quad->AxisAligned() && out.raster.texture) {
        const SDL_Rect source = SourceOf(*quad, out.raster.width, out.raster.height);
        const SDL_Rect target = CopyTarget(out.target, source);
        out.scaled = target.w != source.w || target.h != source.h;
        // A copy a pixel of rounding larger or smaller than the rectangle touches what it copies to.
        if (!out.scaled) out.target = out.bounds = target;
    }
    // Hiding what lies below needs each target pixel to be replaced, so a translucent tint, a
    // raster with any transparency, a rotated shape or an empty target rules it out.
    out.covers = quad && quad->AxisAligned() && quad->color.a == 255 &&
                 (!out.raster.texture || out.raster.opaque) && out.target.w > 0 && out.target.h > 0;
    SDL_Rect covered;
    const SDL_Rect whole{0, 0, int(targetSize.x), int(height)};
    // Counts the part inside the frame; an item wholly outside keeps a count of 0.
    if (SDL_IntersectRect(&out.bounds, &whole, &covered)) out.pixels = std::size_t(covered.w) * covered.h;
}

// Chooses the drawing call from what Prepare found. AsQuad is run again on the same unchanged
// vertices and gives the same answer; prepared.quad merely spares other shapes the attempt.
void SdlRenderer::DrawTriangles(const DrawList& list, const DrawItem& item, const Prepared& prepared) {
    const int* indices = list.indices.data() + item.firstIndex;
    const int vertexCount = int(vertices_.size());
    const std::optional<Quad> quad =
        prepared.quad ? AsQuad(vertices_.data(), indices, item.indexCount) : std::nullopt;
    if (!prepared.raster.texture) {
        if (quad && quad->AxisAligned()) {
            SDL_SetRenderDrawColor(renderer_, quad->color.r, quad->color.g, quad->color.b, quad->color.a);
            SDL_RenderFillRect(renderer_, &prepared.target);
        } else {
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), vertexCount, indices, item.indexCount);
        }
        return;
    }
    SDL_Texture* texture = prepared.raster.texture;
    // SDL takes the tint of geometry from the vertex colours and ignores the texture's colour and
    // alpha mods, so none are set on this path.
    if (!quad) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        for (int k = 0; k + 3 <= item.indexCount; k += 3)
            SDL_RenderGeometry(renderer_, texture, vertices_.data(), vertexCount, indices + k, 3);
        return;
    }
    const SDL_Rect source = SourceOf(*quad, prepared.raster.width, prepared.raster.height);
    // The mods stay with the texture, and one raster can serve items of different tints, so they
    // are set again before each copy.
    SDL_SetTextureColorMod(texture, quad->color.r, quad->color.g, quad->color.b);
    SDL_SetTextureAlphaMod(texture, quad->color.a);
    if (quad->AxisAligned()) {
        const SDL_Rect target = CopyTarget(prepared.target, source);
        const bool opaque = prepared.raster.opaque && quad->color.a == 255;
        const bool untinted = quad->color.r == 255 && quad->color.g == 255 && quad->color.b == 255;
        // The compositor is given an alpha but neither a tint nor a target size, so tinted or
        // scaled copies have to go through SDL.
        if (prepared.raster.picture && untinted && target.w == source.w && target.h == source.h) {
            // What SDL was asked to draw before lands first.
            SDL_RenderFlush(renderer_);
            compositor_->Draw(*prepared.raster.picture, source, {target.x, target.y}, quad->color.a,
                              prepared.raster.opaque);
            return;
        }
        // With alpha 255 in both the raster and the tint, replacing the pixels gives the same
        // result as blending them.
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, texture, &source, &target);
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const float width = quad->Width(), height = quad->Height();
        // SDL turns a copy about the centre of its target, so an unturned rectangle is laid around
        // the quad's centre. With origin (20, 20), across (0, 10) and up (-4, 0), the centre is
        // (18, 25) and the target is 10 by 4 at (13, 23), turned by 90 degrees.
        const float cx = quad->origin.x + (quad->across.x + quad->up.x) * 0.5f;
        const float cy = quad->origin.y + (quad->across.y + quad->up.y) * 0.5f;
        const SDL_FRect target{cx - width * 0.5f, cy - height * 0.5f, width, height};
        SDL_RenderCopyExF(renderer_, texture, &source, &target, quad->Angle(), nullptr, SDL_FLIP_NONE);
    }
}

void SdlRenderer::DrawTextLines(const DrawList& list, const DrawItem& item) {
    for (int i = 0; i < item.textCount; ++i) {
        const DrawText& line = list.texts[std::size_t(item.firstText + i)];
        const PlacedLine& placed = placedLines_[std::size_t(item.firstText + i)];
        if (!placed.text) continue;
        const SDL_Color color = ToSdl(line.color);
        // TextLine renders the glyphs in white, so the colour mod gives them the line's own colour
        // and one texture serves the same text in different colours.
        SDL_SetTextureColorMod(placed.text->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(placed.text->texture, color.a);
        if (item.rotation == 0) {
            const SDL_Rect target{int(placed.target.x), int(placed.target.y), placed.text->width,
                                  placed.text->height};
            SDL_RenderCopy(renderer_, placed.text->texture, nullptr, &target);
        } else {
            // Rotation is counterclockwise in the y-up layout while SDL turns clockwise on screen,
            // hence the minus sign.
            SDL_RenderCopyExF(renderer_, placed.text->texture, nullptr, &placed.target, -item.rotation,
                              nullptr, SDL_FLIP_NONE);
        }
    }
}

// Finds the window rectangle of a line from its y-up layout position. For a turned line it is the
// rectangle before turning, since SDL turns it about its centre when drawing. A line without a
// texture comes back with a null text, which callers skip.
SdlRenderer::PlacedLine SdlRenderer::PlaceLine(const DrawText& line, const DrawItem& item, float height) {
    PlacedLine placed;
    placed.text = TextLine(line.text, RoundPixels(line.fontPixels));
    if (!placed.text) return placed;
    const float width = float(placed.text->width), lineHeight = float(placed.text->height);
    const float radians = item.rotation * 3.14159265f / 180.0f;
    const Vec2 right{std::cos(radians), std::sin(radians)};
    const Vec2 down{std::sin(radians), -std::cos(radians)};
    // The font's width can differ from the width the layout assumed, and alignment shares out the
    // difference: laid out at 100, rendered at 96 and aligned at 0.5, the line moves 2 pixels to
    // the right.
    const float shift = (line.laidOutWidth - width) * line.alignment;
    const Vec2 topLeft = line.topLeft + right * shift;
    if (item.rotation == 0) {
        // Whole pixels keep an unturned line sharp, as its texture is then copied one to one.
        placed.target = {float(RoundPixels(topLeft.x)), float(RoundPixels(height - topLeft.y)), width,
                         lineHeight};
    } else {
        const Vec2 centre = topLeft + right * (width * 0.5f) + down * (lineHeight * 0.5f);
        placed.target = {centre.x - width * 0.5f, height - centre.y - lineHeight * 0.5f, width, lineHeight};
    }
    return placed;
}

// Keyed by file path, so different sprites of one file share their rasters, their flat check and
// their unreadable mark.
SdlRenderer::PictureRasters& SdlRenderer::RastersOf(const Sprite& sprite) {
    auto it = pictures_.find(sprite.file.native());
    if (it == pictures_.end()) it = pictures_.emplace(sprite.file.native(), PictureRasters{}).first;
    return it->second;
}

// Tells whether a single raster serves the picture at any size: true for a file that is not SVG,
// and for a small SVG of one colour, which looks the same however it is stretched. The check
// rasterises the picture once and remembers the answer in flat, set to false beforehand so that a
// failure is not tried again.
bool SdlRenderer::OneRaster(PictureRasters& picture, const Sprite& sprite) {
    if (!IsSvg(sprite.file)) return true;
    if (!picture.flat) {
        picture.flat = false;
        if (sprite.width > 0 && sprite.height > 0 && sprite.width * sprite.height <= kFlatCheckPixels) {
            RasterImage image = RasterizeImage(sprite, 0, 0, rasterFormat_, 0, 0);
            picture.flat = image.surface && OneColour(image.surface);
            SDL_FreeSurface(image.surface);
        }
    }
    return *picture.flat;
}

// Makes a raster, charges it to the memory total and stores it. A failure marks the picture
// unreadable, and PictureRaster then returns null for it, so the error is not logged frame after
// frame. The pointer returned leads into the cache, so it has to be used before rasters are added
// or evicted.
SdlRenderer::Raster* SdlRenderer::AddRaster(PictureRasters& picture, const Sprite& sprite, int width,
                                            int height) {
    Raster raster = Rasterize(sprite, width, height);
    if (!raster.texture) {
        // Its rasters may still be drawn this frame; they are freed after it.
        picture.unreadable = true;
        return nullptr;
    }
    ++rasterized_;
    rasterBytes_ += raster.Bytes();
    raster.lastUsed = frame_;
    return &picture.rasters.emplace_back(raster);
}

// Picks the raster to draw at this size. A sized SVG gets, in order, an exact raster, a new exact
// one if the size is steady, a somewhat larger one, or one from a bucket. A picture that is being
// resized therefore does not cost a fresh raster each frame, and it turns exact once its size
// holds for two frames.
const SdlRenderer::Raster* SdlRenderer::PictureRaster(const Sprite& sprite, int width, int height) {
    PictureRasters& picture = RastersOf(sprite);
    if (picture.unreadable) return nullptr;
    if (maxTextureWidth_ > 0) width = std::min(width, maxTextureWidth_);
    if (maxTextureHeight_ > 0) height = std::min(height, maxTextureHeight_);
    auto use = [&](Raster* raster) -> const Raster* {
        if (!raster) return nullptr;
        raster->lastUsed = frame_;
        // From here on the raster counts as shown: eviction no longer favours it as made ahead,
        // and FirstRasterSize stops asking for more sizes of the picture.
        raster->ahead = false;
        return raster;
    };
    auto make = [&](int w, int h) { return use(AddRaster(picture, sprite, w, h)); };
    auto find = [&](int w, int h) -> Raster* {
        for (Raster& r : picture.rasters) {
            if (r.width == w && r.height == h) return &r;
        }
        return nullptr;
    };

    if (OneRaster(picture, sprite)) {
        // Decoded once at its own size and scaled when drawn.
        return picture.rasters.empty() ? make(0, 0) : use(&picture.rasters.front());
    }
    if (Raster* exact = find(width, height)) return use(exact);
    // A size first asked for in frame 10 is still remembered in frame 11, where asking again makes
    // it steady. If nobody asks in frame 11, it is dropped when the picture is looked up in frame
    // 12.
    std::erase_if(picture.asked, [&](const PictureRasters::Asked& a) { return a.frame < frame_ - 1; });
    auto asked =
        std::find_if(picture.asked.begin(), picture.asked.end(),
                     [&](const PictureRasters::Asked& a) { return a.width == width && a.height == height; });
    // A picture never drawn yet is rasterised at its size, whatever size it was made ahead at.
    const bool steady = std::all_of(picture.rasters.begin(), picture.rasters.end(),
                                    [](const Raster& r) { return r.ahead; }) ||
                        (asked != picture.asked.end() && asked->frame == frame_ - 1);
    // A picture without rasters is steady as well, because all_of is true for an empty list, so
    // its first drawing is already exact.
    if (steady) {
        if (asked != picture.asked.end()) picture.asked.erase(asked);
        return make(width, height);
    }
    drewStandIns_ = true;
    if (asked == picture.asked.end()) {
        picture.asked.push_back({width, height, frame_});
    } else {
        asked->frame = frame_;
    }
    // A raster already made, no smaller than shown and at most twice as large, is drawn scaled down: a
    // shrinking picture costs no rasterising and loses no sharpness.
    Raster* larger = nullptr;
    // For a shown size of 100 by 50, a raster of 150 by 75 fits and one of 201 by 100 does not.
    // Among those that fit the narrowest wins, as it needs the least shrinking.
    for (Raster& r : picture.rasters) {
        const bool fits =
            r.width >= width && r.height >= height && r.width <= 2 * width && r.height <= 2 * height;
        if (fits && (!larger || r.width < larger->width)) larger = &r;
    }
    if (larger) return use(larger);
    // Each side to its own bucket, so a picture changing in either direction reuses its stand-ins.
    int bucketWidth = SvgBucketPixels(float(width)), bucketHeight = SvgBucketPixels(float(height));
    if (maxTextureWidth_ > 0) bucketWidth = std::min(bucketWidth, maxTextureWidth_);
    if (maxTextureHeight_ > 0) bucketHeight = std::min(bucketHeight, maxTextureHeight_);
    if (Raster* bucket = find(bucketWidth, bucketHeight)) return use(bucket);
    return make(bucketWidth, bucketHeight);
}

// Takes ownership of the surface and returns either it or its converted replacement. If converting
// fails, the original is returned unchanged, and null passes through.
SDL_Surface* SdlRenderer::InFormat(SDL_Surface* surface, Uint32 format) {
    if (surface && format != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != format) {
        // A texture in another order of channels than the frame's is drawn through a per-pixel converter.
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    return surface;
}

// Produces a surface, not a texture, and touches no members, which is why pool workers can run it
// side by side. A width of 0 asks for the picture's own size. The caller owns the surface
// returned; when it is null, error holds the reason.
SdlRenderer::RasterImage SdlRenderer::RasterizeImage(const Sprite& sprite, int width, int height,
                                                     Uint32 format, int maxWidth, int maxHeight) {
    const std::string& file = sprite.file.native();
    SDL_Surface* surface = nullptr;
    // Fitted to a size by a linear stretch; the surface given is freed either way.
    auto stretch = [](SDL_Surface* from, int w, int h) {
        // If the stretch fails, the original surface is returned, so the caller still has a
        // picture, though not of the size asked for.
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
        if (exact && SDL_SoftStretchLinear(from, nullptr, exact, nullptr) == 0) {
            SDL_FreeSurface(from);
            return exact;
        }
        SDL_FreeSurface(exact);
        return from;
    };
    if (width == 0) {
        surface = IMG_Load(file.c_str());
        // A picture larger than the largest texture is drawn scaled up from the largest it can be.
        if (surface &&
            ((maxWidth > 0 && surface->w > maxWidth) || (maxHeight > 0 && surface->h > maxHeight))) {
            // The linear stretch works on 32-bit surfaces, so the picture is converted first. Each
            // side is then limited by itself: 10000 by 1000 with a limit of 4096 becomes 4096 by
            // 1000, and the drawing stretches it back.
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
            if (surface)
                surface = stretch(surface, maxWidth > 0 ? std::min(surface->w, maxWidth) : surface->w,
                                  maxHeight > 0 ? std::min(surface->h, maxHeight) : surface->h);
        }
    } else if (const std::optional<SvgSource> source = SvgSource::Read(file)) {
        surface = source->RasterizeRows(width, height, 0, height);
    } else if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        // A root without a size in pixels: rasterised at its aspect, scaled by the larger factor, and
        // fitted to the other side.
        const float byWidth = float(width) / float(std::max(1, sprite.width));
        const float byHeight = float(height) / float(std::max(1, sprite.height));
        // A sprite of 100 by 50 wanted at 200 by 200 has factors 2 and 4, so it is rasterised by
        // height to 400 by 200 and then squeezed to 200 wide. Taking the larger factor means the
        // fitting shrinks rather than enlarges.
        surface =
            byWidth >= byHeight ? IMG_LoadSizedSVG_RW(rw, width, 0) : IMG_LoadSizedSVG_RW(rw, 0, height);
        SDL_RWclose(rw);
        if (surface && (surface->w != width || surface->h != height))
            surface = stretch(surface, width, height);
    }
    surface = InFormat(surface, format);
    RasterImage image;
    image.surface = surface;
    if (surface) {
        image.opaque = AllOpaque(surface);
    } else {
        // SDL keeps its error message per thread, so a worker has to collect it here for Rasterize
        // to log it on another thread.
        image.error = SDL_GetError();
    }
    return image;
}

// Turns a picture into a texture, using a surface already waiting in rasterizedForFrame_ for the
// same file and size, or rasterising on the spot. With a compositor it also makes the copy that is
// blended directly. An empty Raster means failure, already logged.
SdlRenderer::Raster SdlRenderer::Rasterize(const Sprite& sprite, int width, int height) {
    const std::string& file = sprite.file.native();
    RasterImage image;
    auto made = std::find_if(rasterizedForFrame_.begin(), rasterizedForFrame_.end(), [&](const Wanted& w) {
        return w.sprite->file == sprite.file && w.width == width && w.height == height;
    });
    if (made != rasterizedForFrame_.end()) {
        // Removing the entry hands its surface over to this call; left in the list, it would be
        // freed a second time by EvictRasters.
        image = std::move(made->image);
        rasterizedForFrame_.erase(made);
    } else {
        image = RasterizeImage(sprite, width, height, rasterFormat_, maxTextureWidth_, maxTextureHeight_);
    }
    Raster raster;
    if (SDL_Surface* surface = image.surface) {
        raster.opaque = image.opaque;
        raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (!raster.texture) image.error = SDL_GetError();
        if (raster.texture && compositor_) raster.picture = compositor_->MakePicture(surface).release();
        raster.width = surface->w;
        raster.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (!raster.texture) {
        Log::Error("Picture '" + file + "' cannot be read (" + image.error + "); it is not drawn");
        return {};
    }
    return raster;
}

// Has to reach the same size as Prepare and PictureRaster do together. If the two drifted apart,
// rasters made early would not match the size asked for at drawing and the work would be wasted.
std::optional<std::pair<int, int>> SdlRenderer::ShownRasterSize(
    const DrawList& list, const DrawItem& item, const std::vector<SDL_Vertex>& vertices) const {
    if (item.kind != DrawKind::Triangles || !item.sprite || item.indexCount <= 0) return std::nullopt;
    const int* indices = list.indices.data() + item.firstIndex;
    const SDL_FPoint size = ShownPictureSize(vertices.data(), indices, item.indexCount,
                                             AsQuad(vertices.data(), indices, item.indexCount), *item.sprite);
    int width = ClampSide(size.x), height = ClampSide(size.y);
    if (maxTextureWidth_ > 0) width = std::min(width, maxTextureWidth_);
    if (maxTextureHeight_ > 0) height = std::min(height, maxTextureHeight_);
    return std::pair{width, height};
}

// Gives the size to make before the picture is first drawn, or nullopt when there is nothing to
// make. The pair (0, 0) stands for a picture decoded once at its own size.
std::optional<std::pair<int, int>> SdlRenderer::FirstRasterSize(const Sprite& sprite,
                                                                std::pair<int, int> shown) {
    PictureRasters& picture = RastersOf(sprite);
    if (picture.unreadable) return std::nullopt;
    if (OneRaster(picture, sprite))
        return picture.rasters.empty() ? std::optional{std::pair{0, 0}} : std::nullopt;
    for (const Raster& r : picture.rasters) {
        if (!r.ahead) return std::nullopt;  // drawn before: its next size is its own story
        if (r.width == shown.first && r.height == shown.second) return std::nullopt;
    }
    return shown;
}

// Gathers the sized pictures this frame draws for the first time and rasterises them on the pool.
// The surfaces wait in rasterizedForFrame_ until Prepare reaches each picture, where Rasterize
// picks them up and makes the textures on the calling thread.
void SdlRenderer::RasterizeNewInParallel(const DrawList& list) {
    if (pool_->Workers() == 0) return;
    std::vector<Wanted>& wanted = rasterizedForFrame_;
    for (const DrawItem& item : list.items) {
        const auto shown = ShownRasterSize(list, item, vertices_);
        if (!shown) continue;
        // Pictures decoded at their own size are left to the drawing itself.
        const auto first = FirstRasterSize(*item.sprite, *shown);
        if (!first || first->first == 0 || std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& w) {
                return w.sprite->file == item.sprite->file && w.width == first->first &&
                       w.height == first->second;
            }))
            continue;
        wanted.push_back({item.sprite, first->first, first->second, {}});
    }
    // One picture is rasterised where it is needed.
    if (wanted.size() < 2) {
        wanted.clear();
        return;
    }
    // Each task writes just the image of its own entry, and the list does not grow while the batch
    // runs. Prepare reads the images straight afterwards, so the batch has to be finished when
    // RunBatch returns.
    pool_->RunBatch(wanted.size(), [&](std::size_t i) {
        Wanted& w = wanted[i];
        w.image =
            RasterizeImage(*w.sprite, w.width, w.height, rasterFormat_, maxTextureWidth_, maxTextureHeight_);
    });
}

void SdlRenderer::QueueComing(Vec2 targetSize) {
    CollectComingDrawItems(coming_);
    comingVertices_.resize(coming_.vertices.size());
    for (std::size_t i = 0; i < coming_.vertices.size(); ++i)
        comingVertices_[i] = ToSdlVertex(coming_.vertices[i], targetSize.y);
    ahead_.clear();
    for (const DrawItem& item : coming_.items) {
        if (const auto shown = ShownRasterSize(coming_, item, comingVertices_))
            ahead_.push_back({item.sprite, shown->first, shown->second, {}});
    }
    // Each picture at each size once. Whether it still needs a raster is asked when its turn comes,
    // within a frame's budget.
    auto key = [](const Wanted& w) { return std::tie(w.sprite->file.native(), w.width, w.height); };
    // std::unique drops neighbours only, so equal entries have to be brought together by sorting
    // first.
    std::sort(ahead_.begin(), ahead_.end(),
              [&](const Wanted& a, const Wanted& b) { return key(a) < key(b); });
    ahead_.erase(std::unique(ahead_.begin(), ahead_.end(),
                             [&](const Wanted& a, const Wanted& b) { return key(a) == key(b); }),
                 ahead_.end());
    // Taken from the back, largest first: a large picture shown before its turn stalls a frame the
    // longest, a small one hardly at all.
    auto pixels = [](const Wanted& w) { return std::int64_t(w.width) * w.height; };
    std::stable_sort(ahead_.begin(), ahead_.end(),
                     [&](const Wanted& a, const Wanted& b) { return pixels(a) < pixels(b); });
}

// Each turn of the loop either advances the one picture being made in bands or takes the next from
// the queue, until the count or the time is used up. worked records that this call has done
// something: before that, a step may go ahead against its estimate so that there is progress;
// after it, a step that does not fit waits for the next call. Returns the number of rasters
// finished.
int SdlRenderer::RasterizeAhead(Vec2 targetSize, const RasterAheadBudget& budget) {
    // The queue is rebuilt when the scene's structure or the target size changes; otherwise the
    // calls keep working through what is left of it.
    if (SceneObject::StructureRevision() != comingRevision_ || targetSize != comingSize_) {
        comingRevision_ = SceneObject::StructureRevision();
        comingSize_ = targetSize;
        QueueComing(targetSize);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticks = double(SDL_GetPerformanceFrequency());
    auto since = [&](Uint64 from) { return double(SDL_GetPerformanceCounter() - from) / ticks; };
    // Quick to learn a slower rate, slow to trust a faster one; from work large enough that reading the
    // picture's text is a small part of it.
    auto learn = [&](double seconds, double pixels) {
        if (pixels < kLearnPixels) return;
        // From 20 ns a pixel, a measured 40 is adopted at once, while a measured 10 only brings
        // the rate down to 17.5.
        const double rate = seconds / pixels;
        secondsPerPixel_ = std::max(rate, secondsPerPixel_ * 0.75 + rate * 0.25);
    };
    std::size_t pixelsLeft = budget.pixels;
    int made = 0;
    bool worked = false;
    auto keep = [&](Raster* raster) {
        if (!raster) return;
        raster->ahead = true;
        ++rasterizedAhead_;
        ++made;
    };
    while (made < budget.pictures && since(start) < budget.seconds) {
        if (banded_) {
            Banded& banded = *banded_;
            const Wanted& wanted = banded.wanted;
            // The reference to wanted ends with the reset, and the surface is a raw pointer that
            // the reset would not free, so it is freed first.
            if (!FirstRasterSize(*wanted.sprite, {wanted.width, wanted.height})) {
                // Shown meanwhile, and rasterised then.
                SDL_FreeSurface(banded.surface);
                banded_.reset();
                continue;
            }
            if (banded.rowsDone == wanted.height) {
                // The texture is made in a slice of its own.
                if (worked) break;
                // The finished surface is put where Rasterize looks for ready-made ones, so
                // AddRaster below turns it into a texture instead of rasterising again. Ownership
                // goes with it, which is why it is not freed here.
                RasterImage image{banded.surface, banded.opaque, {}};
                rasterizedForFrame_.push_back({wanted.sprite, wanted.width, wanted.height, image});
                // wanted lies inside banded_, so what is needed from it is copied out before the
                // reset.
                const SpritePtr sprite = wanted.sprite;
                const int width = wanted.width, height = wanted.height;
                banded_.reset();
                keep(AddRaster(RastersOf(*sprite), *sprite, width, height));
                EvictRasters();
                worked = true;
                continue;
            }
            const double secondsLeft = budget.seconds - since(start);
            // With 4 ms left at 20 ns a pixel, a picture 2000 wide allows 100 rows by time; with
            // 100000 pixels left it allows 50, and the smaller number is taken.
            const double byTime = secondsLeft / (secondsPerPixel_ * double(wanted.width));
            const double byPixels = double(pixelsLeft) / double(wanted.width);
            int rows = int(std::min({byTime, byPixels, double(wanted.height - banded.rowsDone)}));
            if (rows < 1) {
                if (worked) break;
                rows = 1;  // a frame always moves it on
            }
            const Uint64 begun = SDL_GetPerformanceCounter();
            SDL_Surface* band =
                InFormat(banded.source.RasterizeRows(wanted.width, wanted.height, banded.rowsDone, rows),
                         banded.surface->format->format);
            if (!band) {
                // Left to be rasterised whole when shown, which reports what is wrong.
                SDL_FreeSurface(banded.surface);
                banded_.reset();
                continue;
            }
            banded.opaque = banded.opaque && AllOpaque(band);
            SDL_Rect into{0, banded.rowsDone, wanted.width, rows};
            // Without blending the band's alpha is copied as it is, instead of being mixed with
            // the blank surface below.
            SDL_SetSurfaceBlendMode(band, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(band, nullptr, banded.surface, &into);
            SDL_FreeSurface(band);
            learn(since(begun), double(wanted.width) * rows);
            banded.rowsDone += rows;
            // Capped at what is left, because the count is unsigned and would wrap round to a huge
            // budget.
            pixelsLeft -= std::min(pixelsLeft, std::size_t(wanted.width) * std::size_t(rows));
            worked = true;
            continue;
        }
        if (ahead_.empty()) break;
        // A copy, since the entry is popped from the queue below while its sprite is still needed.
        const Wanted next = ahead_.back();
        const auto first = FirstRasterSize(*next.sprite, {next.width, next.height});
        const double pixels = first && first->first > 0 ? double(first->first) * double(first->second)
                                                        : double(next.sprite->width) * next.sprite->height;
        // The estimate doubles with a compositor, because a second copy of the picture is then
        // kept beside the texture.
        const std::size_t bytes = std::size_t(pixels) * (compositor_ ? 8 : 4);
        const double expected = pixels * secondsPerPixel_;
        // Left to be made when shown: made already, or beyond the memory budget even without the
        // rasters of what was shown before.
        if (!first || rasterBytes_ - StaleRasterBytes() + bytes > rasterBudget_) {
            ahead_.pop_back();
            continue;
        }
        if (expected > budget.seconds || pixels > double(budget.pixels)) {
            // Too long for one frame: made in bands over several, where its text allows.
            ahead_.pop_back();
            // A picture decoded at its own size cannot be made row by row, so it is left until it
            // is shown.
            if (first->first == 0) continue;
            std::optional<SvgSource> source = SvgSource::Read(next.sprite->file);
            const Uint32 format =
                rasterFormat_ != SDL_PIXELFORMAT_UNKNOWN ? rasterFormat_ : Uint32(SDL_PIXELFORMAT_RGBA32);
            SDL_Surface* whole =
                source ? SDL_CreateRGBSurfaceWithFormat(0, first->first, first->second, 32, format) : nullptr;
            if (whole)
                banded_ = Banded{{next.sprite, first->first, first->second, {}}, std::move(*source), whole};
            continue;
        }
        // The entry stays in the queue here, so the next call starts with it and a fresh budget.
        if (worked && (since(start) + expected > budget.seconds || pixels > double(pixelsLeft))) break;
        ahead_.pop_back();
        const Uint64 begun = SDL_GetPerformanceCounter();
        Raster* raster = AddRaster(RastersOf(*next.sprite), *next.sprite, first->first, first->second);
        learn(since(begun), pixels);
        pixelsLeft -= std::min(pixelsLeft, std::size_t(pixels));
        worked = true;
        // Marked before evicting, because eviction sorts by this flag and may move or remove
        // entries, after which the pointer must not be used.
        keep(raster);
        EvictRasters();
    }
    return made;
}

// Adds up what was shown before but not in the current frame, which is what eviction gives up
// first.
std::size_t SdlRenderer::StaleRasterBytes() const {
    std::size_t bytes = 0;
    for (const auto& [file, picture] : pictures_) {
        for (const Raster& r : picture.rasters) bytes += r.lastUsed < frame_ && !r.ahead ? r.Bytes() : 0;
    }
    return bytes;
}

// Frees unclaimed surfaces and the rasters of unreadable pictures in any case, then the oldest
// rasters until the total is back within the budget. It must not run between preparing and
// painting, as the painting still uses these textures.
void SdlRenderer::EvictRasters() {
    // What the workers made for a picture the frame did not draw after all.
    for (Wanted& wanted : rasterizedForFrame_) SDL_FreeSurface(wanted.image.surface);
    rasterizedForFrame_.clear();
    for (auto& [file, picture] : pictures_) {
        if (!picture.unreadable) continue;
        for (Raster& r : picture.rasters) {
            rasterBytes_ -= r.Bytes();
            Free(r);
        }
        picture.rasters.clear();
    }
    if (rasterBytes_ <= rasterBudget_) return;
    struct Candidate {
        bool ahead;
        std::int64_t lastUsed;
        PictureRasters* picture;
        SDL_Texture* texture;
    };
    std::vector<Candidate> candidates;
    for (auto& [file, picture] : pictures_) {
        for (const Raster& r : picture.rasters) {
            // Rasters used in the current frame are not candidates, so the cache may stay over
            // budget when one frame needs that much by itself.
            if (r.lastUsed < frame_) candidates.push_back({r.ahead, r.lastUsed, &picture, r.texture});
        }
    }
    // Pictures made for what is coming go after those that were shown before.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // False sorts before true, so rasters last used in frames 7 and 9 that were shown go
        // before one from frame 3 that was made ahead.
        return std::tie(a.ahead, a.lastUsed) < std::tie(b.ahead, b.lastUsed);
    });
    for (const Candidate& c : candidates) {
        if (rasterBytes_ <= rasterBudget_) break;
        // Looked up again by its texture, because erasing other rasters of the same picture can
        // shift positions.
        auto it = std::find_if(c.picture->rasters.begin(), c.picture->rasters.end(),
                               [&](const Raster& r) { return r.texture == c.texture; });
        rasterBytes_ -= it->Bytes();
        Free(*it);
        c.picture->rasters.erase(it);
    }
}

// Returns the cached texture for a line at a size, making it on first use. Empty text, a size
// below 1, a missing font or a failed rendering gives null; a failure is not remembered, so the
// next frame tries again.
const SdlRenderer::TextTexture* SdlRenderer::TextLine(std::string_view text, int pixels) {
    if (text.empty() || pixels < 1) return nullptr;
    // Kept between calls: looking up a line that is already made allocates nothing.
    std::string& key = textKey_;
    // Size 24 and "Hello" give "24:Hello". With the size first and a colon after it, text that
    // begins with digits cannot be mistaken for another size: size 2 with "4:a" gives "2:4:a", not
    // "24:a".
    key.assign(std::to_string(pixels)).append(1, ':').append(text);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_ ? fonts_->AtPixels(pixels) : nullptr;
    if (!font) return nullptr;
    // The copy into a std::string adds the terminating zero that SDL_ttf needs and a string_view
    // does not promise.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    TextTexture made;
    made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    made.width = surface->w;
    made.height = surface->h;
    made.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    // PlaceLine keeps this pointer while later lines are added, so texts_ has to be a container
    // whose elements stay in place when it grows.
    return &texts_.emplace(key, made).first->second;
}

void SdlRenderer::EvictUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A line last drawn in frame 10 is still kept in frame 130 and freed in frame 131. Lines
        // of the current frame have a difference of 0 and stay.
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat
