#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/sdl/DirtyRegion.h"
#include "platform/backend/sdl/PixelCompositor.h"
#include "platform/backend/sdl/RasterPool.h"
#include "platform/backend/sdl/RendererStats.h"
#include "platform/backend/sdl/SvgSource.h"
#include "platform/core/Math.h"
#include "platform/data/Sprite.h"
#include "platform/ui/DrawList.h"

namespace plat {

class FontLibrary;

// What making rasters ahead of need may spend in one frame: whichever runs out first. A
// picture is begun only if its expected time (from the pixels rasterised so far) fits what is left.
// A picture too large for one frame is made in bands of rows over several.
struct RasterAheadBudget {
    int pictures = std::numeric_limits<int>::max();
    std::size_t pixels = std::numeric_limits<std::size_t>::max();
    double seconds = 0.008;
};

// Draws the interface's draw list with an SDL renderer: the window's, or a software renderer over a
// surface for offscreen frames.
//
// Vector pictures are rasterised at the pixel size they are shown at, so rectangles draw as unscaled
// copies; while a picture's size keeps changing (an animation), it is drawn from rasters at quarter-octave
// sizes instead, or from a raster it has of up to twice its size, and rasterised exactly once its size
// holds for two frames. Rasters are kept within a
// memory budget, least recently drawn freed first. PNG pictures are decoded once at their own size. Items
// hidden under an opaque rectangle drawn later are skipped. Text lines become textures kept while shown.
// On a target that keeps its pixels between frames, a frame redraws only where its items differ from the
// last frame's, clipped, with the same pixels as drawing it whole.
// A small vector picture of one colour all over is rasterised once at its own size and scaled.
// No raster is larger than the renderer's largest texture: a picture shown larger is drawn scaled up.
// Pictures a frame shows for the first time are rasterised on a few worker threads at once; pictures
// the interface has built but not shown yet are rasterised between frames (RasterizeAhead).
class SdlRenderer {
  public:
    // Bytes of picture rasters kept beyond those drawn in the current frame, unless told otherwise.
    static constexpr std::size_t kDefaultRasterBudget = 64u << 20;

    // `maxTextureSide` lowers the renderer's own limit on a texture's side (0 keeps it).
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts,
                std::size_t rasterBudgetBytes = kDefaultRasterBudget, int maxTextureSide = 0);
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

    // Between frames, drawn or not: rasterises pictures the interface has built but does not show (see
    // CollectComingDrawItems) at the size their layout gives them, within `budget` and the raster memory
    // budget, so showing them later costs no rasterising. Returns how many it made.
    int RasterizeAhead(Vec2 targetSize, const RasterAheadBudget& budget = {});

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
        bool ahead = false;   // made ahead of need and not drawn yet
        std::int64_t lastUsed = 0;
        std::size_t Bytes() const { return std::size_t(width) * std::size_t(height) * (picture ? 8 : 4); }
    };
    struct PictureRasters {
        bool unreadable = false;
        // Known to be one colour all over (a dimmer, a flat fill): one raster at its own size, scaled.
        std::optional<bool> flat;
        std::vector<Raster> rasters;
        // Sizes asked for without a raster of their own, and the frame they were last asked for.
        struct Asked {
            int width, height;
            std::int64_t frame;
        };
        std::vector<Asked> asked;
    };
    // A picture rasterised into memory, not yet a texture: the part that needs no renderer.
    struct RasterImage {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error;  // why there is no surface
    };
    // A picture wanted at a size: rasterised ahead of need, or on a worker for the frame being drawn.
    struct Wanted {
        SpritePtr sprite;
        int width = 0, height = 0;  // 0 x 0 for a picture decoded at its own size
        RasterImage image;
    };
    // A picture rasterised ahead in bands of rows, over as many frames as it takes.
    struct Banded {
        Wanted wanted;
        SvgSource source;
        SDL_Surface* surface = nullptr;  // the whole picture, its rows [0, rowsDone) made
        int rowsDone = 0;
        bool opaque = true;  // every row made so far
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
    PictureRasters& RastersOf(const Sprite& sprite);
    // Whether the picture is drawn from one raster at its own size, scaled (a PNG, a flat vector).
    bool OneRaster(PictureRasters& picture, const Sprite& sprite);
    Raster* AddRaster(PictureRasters& picture, const Sprite& sprite, int width, int height);
    Raster Rasterize(const Sprite& sprite, int width, int height);
    // Safe on any thread: needs no renderer. Neither side exceeds its maximum (0: none).
    // The surface in `format` (unless unknown), freed if converted.
    static SDL_Surface* InFormat(SDL_Surface* surface, Uint32 format);
    static RasterImage RasterizeImage(const Sprite& sprite, int width, int height, Uint32 format,
                                      int maxWidth, int maxHeight);
    // The raster size an item's picture is drawn from, and whether its picture is a vector one.
    std::optional<std::pair<int, int>> ShownRasterSize(const DrawList& list, const DrawItem& item,
                                                       const std::vector<SDL_Vertex>& vertices) const;
    // The raster size a picture shown for the first time at this size is made at, if it has none.
    std::optional<std::pair<int, int>> FirstRasterSize(const Sprite& sprite, std::pair<int, int> shown);
    // Rasterises on the workers the pictures of `list` that this frame shows for the first time.
    void RasterizeNewInParallel(const DrawList& list);
    void QueueComing(Vec2 targetSize);
    void DrawTriangles(const DrawList& list, const DrawItem& item, const Prepared& prepared);
    void DrawTextLines(const DrawList& list, const DrawItem& item);
    PlacedLine PlaceLine(const DrawText& line, const DrawItem& item, float height);
    const TextTexture* TextLine(std::string_view text, int pixels);
    void Free(Raster& raster);
    // Frees rasters beyond the budget, least recently drawn first, those made ahead of need last.
    void EvictRasters();
    // Bytes of rasters drawn before this frame and not since, which EvictRasters frees first.
    std::size_t StaleRasterBytes() const;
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
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
    std::size_t rasterized_ = 0, rasterizedAhead_ = 0;
    // Rasterised by the workers for the frame being drawn, taken by Rasterize.
    std::vector<Wanted> rasterizedForFrame_;
    std::unique_ptr<RasterPool> pool_;
    // Pictures to rasterise ahead of need, the next last, and what they were collected from.
    std::vector<Wanted> ahead_;
    std::optional<Banded> banded_;
    DrawList coming_;
    std::vector<SDL_Vertex> comingVertices_;
    std::uint64_t comingRevision_ = 0;
    Vec2 comingSize_{};
    double secondsPerPixel_;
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
