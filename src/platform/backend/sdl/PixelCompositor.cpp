/*
 * Wraps a surface's own pixels as a pixman image and composites premultiplied pictures onto it, so
 * drawing writes straight into the surface's memory. The compositor borrows those pixels, so the
 * surface must outlive it, while each picture owns a converted copy. Without pixman, no compositor
 * or picture is made and drawing does nothing.
 */
#include "platform/backend/sdl/PixelCompositor.h"

#include <cstddef>
#include <cstdint>

#ifdef DOORBEAT_HAS_PIXMAN
#include <pixman.h>
#endif

namespace plat {

#ifdef DOORBEAT_HAS_PIXMAN

PixelCompositor::Picture::~Picture() {
    pixman_image_unref(image_);
}

std::unique_ptr<PixelCompositor> PixelCompositor::For(SDL_Surface* target) {
    // The pixel pointer is kept for the compositor's whole life, so a surface whose pixels are
    // valid only while locked is turned away.
    if (!target || target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(target)) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, target->w, target->h,
                                                     static_cast<uint32_t*>(target->pixels), target->pitch);
    if (!image) return nullptr;
    return std::unique_ptr<PixelCompositor>(new PixelCompositor(image));
}

PixelCompositor::~PixelCompositor() {
    pixman_image_unref(target_);
}

std::unique_ptr<PixelCompositor::Picture> PixelCompositor::MakePicture(SDL_Surface* surface) const {
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(surface) != 0) return nullptr;
    // Owned by the image: pixman frees it with the image.
    const int stride = surface->w * 4;
    auto* pixels = static_cast<uint32_t*>(SDL_malloc(std::size_t(stride) * std::size_t(surface->h)));
    if (pixels) {
        // Source rows are pitch bytes apart and may carry padding; the copy is packed with none.
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              std::ptrdiff_t(y) * surface->pitch);
            uint32_t* out = pixels + std::ptrdiff_t(y) * surface->w;
            for (int x = 0; x < surface->w; ++x) {
                const Uint32 p = row[x], a = p >> 24;
                // c * a / 255, rounded
                auto times = [a](Uint32 c) {
                    // Divides by 255 without a division: c = 200 and a = 128 give t = 25728, then
                    // (25728 + 100) >> 8 = 100, the rounded value of 100.39.
                    const Uint32 t = c * a + 128;
                    return (t + (t >> 8)) >> 8;
                };
                out[x] = a << 24 | times((p >> 16) & 255) << 16 | times((p >> 8) & 255) << 8 | times(p & 255);
            }
        }
    }
    SDL_UnlockSurface(surface);
    if (!pixels) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, surface->w, surface->h, pixels, stride);
    if (!image) {
        // The image takes over the buffer only once its destroy function is set, so until then it
        // is freed here.
        SDL_free(pixels);
        return nullptr;
    }
    pixman_image_set_destroy_function(
        image, [](pixman_image_t*, void* data) { SDL_free(data); }, pixels);
    return std::unique_ptr<Picture>(new Picture(image));
}

void PixelCompositor::Draw(const Picture& picture, const SDL_Rect& source, SDL_Point at, Uint8 alpha,
                           bool opaque) const {
    SDL_Rect drawn{at.x, at.y, source.w, source.h};
    // Clipping can move the drawn corner away from `at`, and the source corner moves with it:
    // source x 10 placed at 5 and clipped from 8 is read from 13.
    if (clipped_ && !SDL_IntersectRect(&drawn, &clip_, &drawn)) return;
    // Each pixel blends on its own, so a clipped part is drawn exactly as in the whole picture.
    const int sourceX = source.x + drawn.x - at.x, sourceY = source.y + drawn.y - at.y;
    pixman_image_t* mask = nullptr;
    if (alpha != 255) {
        // Multiplying by 257 spreads 8 bits over 16 exactly: 255 becomes 65535.
        const pixman_color_t scale{0, 0, 0, std::uint16_t(alpha * 257)};
        mask = pixman_image_create_solid_fill(&scale);
    }
    // Even an opaque picture must blend when a mask makes it translucent; otherwise a plain copy
    // gives the same pixels.
    const pixman_op_t op = opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(op, picture.image_, mask, target_, sourceX, sourceY, 0, 0, drawn.x, drawn.y,
                             drawn.w, drawn.h);
    if (mask) pixman_image_unref(mask);
}

#else

PixelCompositor::Picture::~Picture() = default;

std::unique_ptr<PixelCompositor> PixelCompositor::For(SDL_Surface*) {
    return nullptr;
}

PixelCompositor::~PixelCompositor() = default;

std::unique_ptr<PixelCompositor::Picture> PixelCompositor::MakePicture(SDL_Surface*) const {
    return nullptr;
}

void PixelCompositor::Draw(const Picture&, const SDL_Rect&, SDL_Point, Uint8, bool) const {}

#endif

void PixelCompositor::SetClip(const SDL_Rect* clip) {
    // Null lifts the clip, whereas an empty rectangle hides everything, since no intersection is
    // left in Draw.
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

}  // namespace plat
