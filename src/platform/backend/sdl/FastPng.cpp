#include "platform/backend/sdl/FastPng.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#ifdef DOORBEAT_HAS_LIBPNG
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace plat {
namespace {

#ifdef DOORBEAT_HAS_LIBPNG
struct PngFailure {
    char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Everything with a destructor is made before the jump point, so a failure leaves nothing behind.
std::string WriteArgb(SDL_Surface* surface, const std::filesystem::path& file) {
    std::vector<png_bytep> rows(std::size_t(surface->h));
    for (int y = 0; y < surface->h; ++y)
        rows[std::size_t(y)] = static_cast<png_bytep>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
    PngFailure failure;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(out);
        return "out of memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return failure.message;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(surface->w), png_uint_32(surface->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One cheap filter instead of trying all five on every row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // ARGB8888 lies in memory as B, G, R, A on a little-endian machine, and as A, R, G, B on a big one.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
    } else {
        png_set_swap_alpha(png);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0) return std::strerror(errno);
    return {};
}
#endif

}  // namespace

std::string SaveFastPng(SDL_Surface* surface, const std::filesystem::path& file) {
#ifdef DOORBEAT_HAS_LIBPNG
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface))
        return WriteArgb(surface, file);
#endif
    if (IMG_SavePNG(surface, file.c_str()) != 0) return IMG_GetError();
    return {};
}

}  // namespace plat
