#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/DirtyRegion.h"
#include "platform/backend/sdl/PixelCompositor.h"
#include "platform/backend/sdl/RendererStats.h"
#include "platform/core/Math.h"
#include "platform/data/Sprite.h"
#include "platform/ui/DrawList.h"

namespace plat {

class FontLibrary;

// Draws the interface's draw list with an SDL renderer: the window's, or a software renderer over a
// surface for offscreen frames.
//
// Vector pictures are rasterised at the pixel size they are shown at, so rectangles draw as unscaled
// copies; while a picture's size keeps changing (an animation), it is drawn from rasters at quarter-octave
// sizes instead, and rasterised exactly once its size holds for two frames. Rasters are kept within a
// memory budget, least recently drawn freed first. PNG pictures are decoded once at their own size. Items
// hidden under an opaque rectangle drawn later are skipped. Text lines become textures kept while shown.
// On a target that keeps its pixels between frames, a frame redraws only where its items differ from the
// last frame's, clipped, with the same pixels as drawing it whole.
class SdlRenderer {
  public:
    // Bytes of picture rasters kept beyond those drawn in the current frame, unless told otherwise.
    static constexpr std::size_t kDefaultRasterBudget = 64u << 20;

    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts,
                std::size_t rasterBudgetBytes = kDefaultRasterBudget);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // For a software renderer drawing into `target` (32-bit ARGB, which it is the only one to write, and
    // which keeps its pixels between frames): pictures drawn unscaled and untinted are then blended
    // straight into it by the SIMD compositor, and each frame redraws only the parts where its items
    // differ from the last frame's. Called before the first frame.
    void BlendInto(SDL_Surface* target);

    // Collects the interface and draws it over a cleared target of this size (window pixels).
    void DrawInterface(Vec2 targetSize);
    void Draw(const DrawList& list, Vec2 targetSize);

    // The size of a side an SVG is rasterised at while its size changes, for `shownPixels` on that side:
    // the next quarter-octave bucket up, so a growing picture is not rasterised on every frame.
    static int SvgBucketPixels(float shownPixels);

    RendererStats Stats() const;
    // Whether the last frame drew a picture from a stand-in raster: drawing the same list again draws it
    // rasterised at its size.
    bool DrewStandIns() const { return drewStandIns_; }

  private:
    // Freed by Free, wherever it is copied to.
    struct Raster {
        SDL_Texture* texture = nullptr;
        PixelCompositor::Picture* picture = nullptr;  // with a compositor
        int width = 0, height = 0;
        bool opaque = false;  // every pixel fully opaque
        std::int64_t lastUsed = 0;
        std::size_t Bytes() const { return std::size_t(width) * std::size_t(height) * (picture ? 8 : 4); }
    };
    struct PictureRasters {
        bool unreadable = false;
        std::vector<Raster> rasters;
        // Sizes asked for without a raster of their own, and the frame they were last asked for.
        struct Asked {
            int width, height;
            std::int64_t frame;
        };
        std::vector<Asked> asked;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };
    // One item as it will be drawn: its picture raster and, for rectangles, where they land.
    struct Prepared {
        Raster raster;          // no texture for plain colours
        bool drawn = true;      // false when there is nothing to draw
        bool hideable = false;  // known to touch only `bounds`
        bool hidden = false;    // under an opaque rectangle drawn later
        bool quad = false;
        bool covers = false;     // an opaque axis-aligned rectangle: what lies wholly under it is not drawn
        bool scaled = false;     // an axis-aligned copy of a picture at another size than its raster's
        SDL_Rect target{};       // axis-aligned rectangles, window pixels (y down)
        SDL_Rect bounds{};       // every pixel the item can touch
        std::size_t pixels = 0;  // drawn on the target by the whole item
    };
    // A text line's texture and where it lands, window pixels (y down).
    struct PlacedLine {
        const TextTexture* text = nullptr;
        SDL_FRect target{};  // whole pixels when not rotated
    };

    void Prepare(const DrawList& list, const DrawItem& item, Vec2 targetSize, Prepared& out);
    // Describes each item's pixels to the dirty region; true when only its rectangles are to be redrawn.
    bool RedrawsInParts(const DrawList& list, int width, int height);
    const Raster* PictureRaster(const Sprite& sprite, int width, int height);
    Raster Rasterize(const Sprite& sprite, int width, int height);
    void DrawTriangles(const DrawList& list, const DrawItem& item, const Prepared& prepared);
    void DrawTextLines(const DrawList& list, const DrawItem& item);
    PlacedLine PlaceLine(const DrawText& line, const DrawItem& item, float height);
    const TextTexture* TextLine(std::string_view text, int pixels);
    void Free(Raster& raster);
    void EvictRasters();
    void EvictUnusedText();

    SDL_Renderer* renderer_;
    std::unique_ptr<PixelCompositor> compositor_;
    // Set when the target keeps its pixels between frames.
    std::unique_ptr<DirtyRegion> dirty_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unordered_map<std::string, PictureRasters, StringHash, std::equal_to<>> pictures_;
    // The pixel format pictures are rasterised into; unknown when the renderer takes no common one.
    Uint32 rasterFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::size_t rasterBudget_;
    std::size_t rasterBytes_ = 0;
    std::unordered_map<std::string, TextTexture> texts_;
    std::string textKey_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<Prepared> prepared_;
    std::vector<PlacedLine> placedLines_;  // one for each of the list's texts
    std::vector<SDL_Rect> covering_;
    std::int64_t frame_ = 0;
    int drawnItems_ = 0, hiddenItems_ = 0, redrawnItems_ = 0;
    std::size_t blendedPixels_ = 0, copiedPixels_ = 0;
    std::size_t redrawnPixels_ = 0, redrawnBlendedPixels_ = 0, redrawnCopiedPixels_ = 0;
    bool drewStandIns_ = false;
    DrawList list_;
};

}  // namespace plat
