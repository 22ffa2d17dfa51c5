#pragma once
#include <SDL2/SDL.h>

#include <memory>

union pixman_image;

namespace plat {

// Blends pictures into a software renderer's own 32-bit target with a SIMD compositing library
// (pixman, which picks its fastest code for the machine it runs on), where SDL's software blitter
// would blend pixel by pixel. Pictures are kept premultiplied, as that library blends them.
// Without the library every call reports it cannot, and the renderer draws as before.
class PixelCompositor {
  public:
    // One picture, premultiplied, in the target's channel order.
    class Picture {
      public:
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;

      private:
        friend class PixelCompositor;
        explicit Picture(pixman_image* image) : image_(image) {}
        // Unread in a build without the library (the browser's).
        [[maybe_unused]] pixman_image* image_;
    };

    // Empty without the library, or when `target` is not 32-bit ARGB.
    static std::unique_ptr<PixelCompositor> For(SDL_Surface* target);
    ~PixelCompositor();
    PixelCompositor(const PixelCompositor&) = delete;
    PixelCompositor& operator=(const PixelCompositor&) = delete;

    // A premultiplied copy of an ARGB8888 surface; empty for another format.
    std::unique_ptr<Picture> MakePicture(SDL_Surface* surface) const;
    // Draws `source` of the picture unscaled at `at` on the target, its alpha scaled by `alpha`;
    // an opaque picture drawn at full alpha replaces what lies under it. Only pixels inside the clip
    // rectangle are drawn, when there is one.
    void Draw(const Picture& picture, const SDL_Rect& source, SDL_Point at, Uint8 alpha, bool opaque) const;
    // As SDL_RenderSetClipRect: null draws everywhere again.
    void SetClip(const SDL_Rect* clip);

  private:
    explicit PixelCompositor(pixman_image* target) : target_(target) {}
    [[maybe_unused]] pixman_image* target_;
    bool clipped_ = false;
    SDL_Rect clip_{};
};

}  // namespace plat
