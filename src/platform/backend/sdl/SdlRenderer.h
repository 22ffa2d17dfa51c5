#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Sprite.h"
#include "platform/ui/DrawList.h"

namespace plat {

class FontLibrary;

// Draws the interface's draw list with an SDL renderer: the window's, or a software renderer over a
// surface for offscreen frames. Pictures are decoded on first use (PNG at native size, SVG rasterized at
// the size shown, in size buckets) and kept; text lines become textures kept while they are shown.
class SdlRenderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Collects the interface and draws it over a cleared target of this size (window pixels).
    void DrawInterface(Vec2 targetSize);
    void Draw(const DrawList& list, Vec2 targetSize);

    // The size an SVG is rasterized at for a picture shown `shownPixels` wide (longest side): the next
    // bucket up, so slowly growing pictures are not rasterized every frame.
    static int SvgBucketPixels(float shownPixels);

  private:
    struct PictureKey {
        std::string file;
        int bucket = 0;  // 0 for pictures decoded at native size
        bool operator==(const PictureKey&) const = default;
    };
    struct PictureKeyHash {
        std::size_t operator()(const PictureKey& k) const;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };

    SDL_Texture* PictureTexture(const Sprite& sprite, float shownPixels);
    SDL_Texture* DecodePicture(const std::filesystem::path& file, int bucket);
    void DrawTriangles(const DrawList& list, const DrawItem& item, float height);
    void DrawShape(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount);
    void DrawTextLines(const DrawList& list, const DrawItem& item, float height);
    const TextTexture* TextLine(std::string_view text, int pixels);
    void EvictUnusedText();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unordered_map<PictureKey, SDL_Texture*, PictureKeyHash> pictures_;  // null: unreadable
    std::unordered_set<std::string> reported_;  // unreadable pictures, reported once each
    std::unordered_map<std::string, TextTexture> texts_;
    std::vector<SDL_Vertex> vertices_;
    std::int64_t frame_ = 0;
    DrawList list_;
};

}  // namespace plat
