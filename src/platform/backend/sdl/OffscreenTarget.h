#pragma once
#include <filesystem>
#include <memory>

#include "platform/backend/common/Offscreen.h"
#include "platform/backend/sdl/RendererStats.h"
#include "platform/core/Math.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace plat {

class FontLibrary;
class SdlRenderer;

// Draws the interface into a memory surface with SDL's software renderer: no display needed.
class OffscreenTarget : public Offscreen {
  public:
    static std::unique_ptr<Offscreen> Make(Vec2 size) { return std::make_unique<OffscreenTarget>(size); }

    // Logs and leaves the target unusable (Ready() false) when the surface cannot be made.
    explicit OffscreenTarget(Vec2 size);
    ~OffscreenTarget() override;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Ready() const override { return renderer_ != nullptr; }
    Vec2 Size() const { return size_; }
    void Draw() override;
    bool SavePng(const std::filesystem::path& file) const override;
    Color PixelAt(int x, int y) const override;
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
