/*
 * Turns small SVG texts into surfaces and reads single pixels back, to show that a parsed source
 * can be drawn at whatever size is asked for, whole or in bands of rows. The drawing tests join a
 * root element of their own to one shared body, so the expected colours stay the same while the
 * root varies. Parsing must succeed before a source is used, and a surface that comes back belongs
 * to the test, which frees it with SDL_FreeSurface.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>

#include "platform/backend/sdl/SvgSource.h"

namespace {

using plat::SvgSource;

// Red over the top half of its view box, blue below, a black column at the left quarter.
constexpr const char* kBody =
    R"(<rect x="0" y="0" width="8" height="2" fill="#FF0000"/><rect x="0" y="2" width="8" height="2" )"
    R"(fill="#0000FF"/><rect x="0" y="0" width="2" height="4" fill="#000000"/></svg>)";

// The pitch counts bytes and may exceed the width of a row, so the row is found in bytes before
// the cast to 32-bit pixels. There is no bounds check: x and y must lie inside a surface of four
// bytes per pixel.
Uint32 PixelAt(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                           y * surface->pitch)[x];
}

TEST(SvgSourceTest, ThePictureIsRasterisedAtExactlyTheSizeAskedForFromRootsOfEveryForm) {
    const struct {
        const char* what;
        std::string root;
    } cases[] = {
        {"a view box",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40" viewBox="0 0 8 4">)"},
        {"a view box with commas, in single quotes",
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0,0,8,4'>"},
        {"only a size in pixels", R"(<svg width="8px" height="4" xmlns="http://www.w3.org/2000/svg">)"},
        {"its own aspect kept", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" )"
                                R"(viewBox="0 0 8 4" preserveAspectRatio="xMidYMid meet">)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SvgSource> source = SvgSource::Parse(c.root + kBody);
        ASSERT_TRUE(source);
        // Stretched to twice as tall as its aspect: each side scales on its own.
        SDL_Surface* whole = source->RasterizeRows(40, 40, 0, 40);
        ASSERT_TRUE(whole) << SDL_GetError();
        EXPECT_EQ(whole->w, 40);
        EXPECT_EQ(whole->h, 40);
        Uint8 r, g, b, a;
        // The 8 by 4 view box is scaled by 5 across and 10 down, so red meets blue at row 20. With
        // the aspect kept, the picture would fill only rows 10 to 29, and the samples at rows 5
        // and 35 would miss it.
        SDL_GetRGBA(PixelAt(whole, 20, 5), whole->format, &r, &g, &b, &a);
        EXPECT_EQ(r, 255);
        SDL_GetRGBA(PixelAt(whole, 20, 35), whole->format, &r, &g, &b, &a);
        EXPECT_EQ(b, 255);
        // The column is 2 units wide, which makes 10 pixels, so x = 8 is still inside it.
        SDL_GetRGBA(PixelAt(whole, 8, 20), whole->format, &r, &g, &b, &a);
        EXPECT_EQ(r + g + b, 0) << "the column a quarter wide";
        SDL_FreeSurface(whole);
    }
}

TEST(SvgSourceTest, BandsOfRowsMakeTheWholePicture) {
    const std::optional<SvgSource> source = SvgSource::Parse(
        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4">)") + kBody);
    ASSERT_TRUE(source);
    SDL_Surface* whole = source->RasterizeRows(24, 30, 0, 30);
    ASSERT_TRUE(whole);
    int top = 0;
    // The bands start at rows 0, 7, 15 and 16 and add up to 30. Four units over 30 rows make 7.5
    // rows each, so blue begins at row 15, right at the band of a single row.
    for (int rows : {7, 8, 1, 14}) {
        SCOPED_TRACE(top);
        SDL_Surface* band = source->RasterizeRows(24, 30, top, rows);
        ASSERT_TRUE(band) << SDL_GetError();
        ASSERT_EQ(band->h, rows);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 24; ++x) {
                // The rasteriser's coverage may round a level apart at a band's edge.
                Uint8 c0[4], c1[4];
                SDL_GetRGBA(PixelAt(band, x, y), band->format, &c0[0], &c0[1], &c0[2], &c0[3]);
                SDL_GetRGBA(PixelAt(whole, x, top + y), whole->format, &c1[0], &c1[1], &c1[2], &c1[3]);
                for (int k = 0; k < 4; ++k) ASSERT_NEAR(c0[k], c1[k], 1) << "at " << x << ", " << top + y;
            }
        }
        SDL_FreeSurface(band);
        top += rows;
    }
    // Rows 25 to 38 would be needed, but the picture ends at 29: the request is refused outright,
    // not cut short.
    EXPECT_EQ(source->RasterizeRows(24, 30, 25, 14), nullptr) << "no rows past the bottom";
    SDL_FreeSurface(whole);
}

TEST(SvgSourceTest, ARootWithoutASizeInPixelsIsNotTakenApart) {
    // In turn: a unit other than pixels, no size at all, a view box of zero width, a tag that
    // never ends, and an element whose name merely begins with "svg".
    for (const char* text : {R"(<svg xmlns="http://www.w3.org/2000/svg" width="8mm" height="4mm"></svg>)",
                             R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)",
                             R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 4"></svg>)",
                             R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4)",
                             "<svgx width=\"8\" height=\"4\"></svgx>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SvgSource::Parse(text));
    }
}

}  // namespace
