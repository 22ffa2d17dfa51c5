#pragma once
#include <filesystem>
#include <memory>

#include "platform/backend/sdl/RendererStats.h"
#include "platform/core/Math.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace plat {

class FontLibrary;
class SdlRenderer;

// Draws the interface into a memory surface with SDL's software renderer: no display needed.
class OffscreenTarget {
  public:
    // Logs and leaves the target unusable (Ready() false) when the surface cannot be made.
    explicit OffscreenTarget(Vec2 size);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Ready() const { return renderer_ != nullptr; }
    Vec2 Size() const { return size_; }
    // Draws the current interface.
    void Draw();
    // Writes the last drawn frame as PNG; logs and returns false when the file cannot be written.
    bool SavePng(const std::filesystem::path& file) const;
    // The colour of one pixel of the last frame (x from the left, y from the bottom), for checks.
    Color PixelAt(int x, int y) const;
    // The renderer's picture cache and what its last frame drew; empty when not Ready().
    RendererStats Stats() const;

  private:
    Vec2 size_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace plat
