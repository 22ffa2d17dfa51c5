/*
 * Draws the interface into a surface in memory, which can then be saved as a PNG or read pixel by
 * pixel. The constructor builds a chain in which each step needs the one before: surface, SDL
 * renderer, then fonts and the interface renderer. When the chain breaks early, renderer_ stays
 * null and Draw does nothing.
 */
#include "platform/backend/sdl/OffscreenTarget.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/backend/sdl/FastPng.h"
#include "platform/backend/sdl/FontLibrary.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Log.h"

namespace plat {

OffscreenTarget::OffscreenTarget(Vec2 size) : size_(size) {
    // PixelAt relies on the four bytes per pixel, and SaveFastPng writes this format itself where
    // libpng is built in.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(size.x), int(size.y), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        Log::Error(std::string("Offscreen drawing is not available: ") + SDL_GetError());
        return;
    }
    fonts_ = std::make_shared<FontLibrary>();
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
    renderer_->BlendInto(surface_);
}

OffscreenTarget::~OffscreenTarget() {
    // Reset by hand because members are destroyed only after this body, when the SDL renderer it
    // draws with would already be gone.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::Draw() {
    if (!renderer_) return;
    renderer_->DrawInterface(size_);
    // Screenshots show every picture rasterised at its size, however its size changed before.
    if (renderer_->DrewStandIns()) renderer_->DrawInterface(size_);
    // Flushes the drawing commands SDL has queued, so the surface holds the finished frame.
    SDL_RenderPresent(sdlRenderer_);
}

bool OffscreenTarget::SavePng(const std::filesystem::path& file) const {
    if (!surface_) {
        Log::Error("Screenshot '" + file.string() + "' not written: offscreen drawing is not available");
        return false;
    }
    if (const std::string error = SaveFastPng(surface_, file); !error.empty()) {
        Log::Error("Screenshot '" + file.string() + "' cannot be written: " + error);
        return false;
    }
    return true;
}

Color OffscreenTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::Clear();
    // y counts up from the bottom while rows are stored from the top: at height 100, y = 0 reads
    // row 99.
    const int row = surface_->h - 1 - y;
    const auto* pixels = static_cast<const Uint8*>(surface_->pixels);
    const Uint32 value = *reinterpret_cast<const Uint32*>(pixels + row * surface_->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

RendererStats OffscreenTarget::Stats() const {
    return renderer_ ? renderer_->Stats() : RendererStats{};
}

}  // namespace plat
