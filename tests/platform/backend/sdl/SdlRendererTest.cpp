/*
 * Draws small scenes through SdlRenderer into surfaces in memory and checks both the pixels and
 * the renderer's own counters. The fixture builds a canvas and one renderer; AddPicture writes an
 * SVG to disk and places it, Draw renders one frame, and Pixel reads the result back. Rasters are
 * kept from frame to frame, so many tests depend on the exact number of draws: one at a new size,
 * another once that size holds. Later tests compare two ways of drawing one scene, such as SDL's
 * blending against the compositor, or a partial redraw against a whole frame.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/sdl/FontLibrary.h"
#include "platform/backend/sdl/OffscreenTarget.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/data/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace plat;

// World units are a fifth of a pixel with y up, while surface rows count from the top. World (540,
// 960) is therefore column 540 / 5 = 108 and row 384 - 960 / 5 = 192, the point that many pixel
// checks below read.
constexpr Vec2 kScreen{216, 384};

Uint8 ToByte(float channel) {
    // Rounds to nearest, since a byte turned into a float may come back slightly below its value,
    // and a plain cast would then lose a level.
    return Uint8(std::lround(channel * 255.0f));
}  // a fifth of the reference size: 5 reference units a pixel

// Ten pixels wide, four high: white, with black columns at every even x.
std::string StripedSvg() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="4">)"
                      R"(<rect x="0" y="0" width="10" height="4" fill="#FFFFFF"/>)";
    for (int x = 0; x < 10; x += 2)
        svg += R"(<rect x=")" + std::to_string(x) + R"(" y="0" width="1" height="4" fill="#000000"/>)";
    return svg + "</svg>";
}

// Sixteen by sixteen cells of changing colours, so a picture sampled a pixel off shows it.
std::string CheckedSvg() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)";
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Parity adds 128 to the red of every other cell, so neighbours differ sharply: on row
            // 0, x = 3 gives 48 + 128 = 176 and x = 4 gives 64.
            const int red = (x * 16 + (x + y) % 2 * 128) % 256, green = y * 16;
            svg += R"(<rect x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) +
                   R"(" width="1" height="1" fill="rgb()" + std::to_string(red) + "," +
                   std::to_string(green) + ",90)\"/>";
        }
    }
    return svg + "</svg>";
}

// One colour all over, `side` pixels at its own size; from 8 x 8 such a picture is drawn from one raster
// at that size, larger ones from rasters at their shown size.
std::string SquareSvg(const char* fill, const char* opacity = "1", int side = 80) {
    const std::string size = std::to_string(side);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + size + R"(" height=")" + size + R"(">)" +
           R"(<rect x="0" y="0" width=")" + size + R"(" height=")" + size + R"(" fill=")" + fill +
           R"(" fill-opacity=")" + opacity + R"("/></svg>)";
}

// The interface drawn by SdlRenderer with SDL's software renderer into a surface of the screen's size.
class SdlRendererTest : public plat::testing::HeadlessFixture {
  protected:
    explicit SdlRendererTest(std::size_t budget = SdlRenderer::kDefaultRasterBudget, int maxTextureSide = 0)
        : HeadlessFixture({.screenSize = kScreen}) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, int(kScreen.x), int(kScreen.y), 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, nullptr, budget, maxTextureSide);
        canvas_ = SceneObject::Create("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    ~SdlRendererTest() override {
        // Goes first because it works through sdl_; the surface goes last because the SDL renderer
        // draws into it.
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    // A picture of this file centred at a world point, `size` in reference units.
    Picture* AddPicture(const char* name, std::string_view svg, Vec2 centre, Vec2 size) {
        SceneObject* object = SceneObject::Create(name, canvas_);
        Picture* picture = object->AddComponent<Picture>();
        // The object's name is also the file's name, so two pictures of one name in a test would
        // share, and overwrite, one file.
        picture->SetSprite(ReadSpriteHeader(WriteFile(std::string(name) + ".svg", svg)));
        Rect* rect = picture->GetRect();
        // With both anchors on the parent's lower left corner, the position is measured from there
        // and the size delta is the size itself.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta(size);
        return picture;
    }
    void Draw() { renderer_->DrawInterface(kScreen); }
    // Red, green, blue of the pixel at column x, row y counted from the top.
    SDL_Color Pixel(int x, int y) const {
        // The pitch is in bytes and may exceed the width times four, so the row is found in bytes
        // before the cast to pixels.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        SDL_Color c{};
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Whether the columns from `left` alternate black and white in runs of `run` pixels, on row y.
    bool Stripes(int left, int width, int run, int y) const {
        for (int x = left; x < left + width; ++x) {
            // With left 100 and run 2, columns 100 and 101 must be black, 102 and 103 white. Red
            // alone decides, the picture being black and white, and the match is exact, so a
            // blurred edge fails.
            const Uint8 expected = ((x - left) / run) % 2 == 0 ? 0 : 255;
            if (Pixel(x, y).r != expected) return false;
        }
        return true;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SceneObject* canvas_ = nullptr;
};

// Columns 100..109 and rows 190..193 of the screen for a picture centred at world (525, 960).
constexpr Vec2 kStripesCentre{525, 960};

TEST_F(SdlRendererTest, VectorPicturesAreRasterisedAtTheSizeShownOnceItHolds) {
    Picture* stripes = AddPicture("Stripes", StripedSvg(), kStripesCentre, {50, 20});
    Draw();
    EXPECT_TRUE(Stripes(100, 10, 1, 191)) << "single-pixel columns survive only an unscaled copy";
    EXPECT_EQ(renderer_->Stats().rasters, 1u);

    // Twice as wide: the first frame at the new size draws a stand-in raster, the second the exact one.
    stripes->GetRect()->SetSizeDelta({100, 20});
    // Moving the centre by 25 units, 5 pixels, makes up for half of the 10 pixels gained, so the
    // left edge stays at column 100.
    stripes->GetRect()->SetAnchoredPosition(kStripesCentre + Vec2{25, 0});
    Draw();
    EXPECT_EQ(Pixel(101, 191).r, 0) << "the picture is drawn while its raster is made";
    EXPECT_TRUE(renderer_->DrewStandIns()) << "so a window that skips unchanged frames draws this one again";
    Draw();
    EXPECT_TRUE(Stripes(100, 20, 2, 191));
    EXPECT_FALSE(renderer_->DrewStandIns());
    const std::size_t rasters = renderer_->Stats().rasters;
    Draw();
    EXPECT_EQ(renderer_->Stats().rasters, rasters) << "a steady picture is rasterised once";
}

TEST_F(SdlRendererTest, APictureThatKeepsGrowingIsNotRasterisedEveryFrame) {
    Picture* stripes = AddPicture("Stripes", StripedSvg(), kStripesCentre, {50, 20});
    Draw();
    for (int frame = 1; frame <= 40; ++frame) {
        stripes->GetRect()->SetSizeDelta({50.0f + 5.0f * float(frame), 20});  // a pixel wider each frame
        Draw();
    }
    // The first raster and quarter-octave stand-ins from 11 to 54 pixels wide: one raster per bucket.
    EXPECT_LE(renderer_->Stats().rasters, 11u);
    // The last width comes a second time and so holds: 250 units are 50 pixels around column 105,
    // columns 80 to 129, in stripes of 5.
    Draw();
    EXPECT_TRUE(Stripes(int(kStripesCentre.x / 5) - 25, 50, 5, 191)) << "exact once the size holds";
}

TEST_F(SdlRendererTest, APictureThatShrinksIsDrawnFromItsLargerRasterUntilItHolds) {
    Picture* stripes = AddPicture("Stripes", StripedSvg(), kStripesCentre, {200, 20});
    Draw();
    // Down to half its width, a little each frame: its raster stands in, scaled down.
    for (float width : {190.0f, 170.0f, 140.0f, 110.0f, 100.0f}) {
        stripes->GetRect()->SetSizeDelta({width, 20});
        Draw();
        EXPECT_TRUE(renderer_->DrewStandIns()) << width;
        EXPECT_EQ(renderer_->Stats().rasterized, 1u) << "no raster is made while it shrinks, at " << width;
    }
    // Smaller than half: a stand-in of its own, as for a growing picture, then exact once it holds.
    stripes->GetRect()->SetSizeDelta({50, 20});
    // At 10 pixels the 40-pixel raster is no longer used, so the count goes from 1 to 2; the next
    // frame, at the same size, brings the exact copy.
    Draw();
    EXPECT_EQ(renderer_->Stats().rasterized, 2u);
    Draw();
    EXPECT_FALSE(renderer_->DrewStandIns());
    EXPECT_TRUE(Stripes(100, 10, 1, 191));
}

class SmallBudgetTest : public SdlRendererTest {
  protected:
    static constexpr std::size_t kBudget = 40 * 40 * 4 * 3;  // three 40-pixel squares
    SmallBudgetTest() : SdlRendererTest(kBudget) {}
};

TEST_F(SmallBudgetTest, RastersBeyondTheBudgetAreFreedLeastRecentlyDrawnFirst) {
    Picture* square = AddPicture("Square", SquareSvg("#FF0000"), {540, 960}, {200, 200});
    // Eleven sizes from 20 to 40 pixels would take 41,360 bytes if every exact raster were kept,
    // far over the 25,600 that the last check allows. The one raster of slack leaves room for the
    // size just drawn.
    for (int side = 20; side <= 40; side += 2) {
        square->GetRect()->SetSizeDelta({float(side) * 5, float(side) * 5});
        Draw();
        Draw();  // held: rasterised at this size
        EXPECT_LE(renderer_->Stats().rasterBytes, kBudget + std::size_t(side * side * 4));
    }
    EXPECT_EQ(Pixel(108, 192).r, 255);
}

// One picture a frame, so the count, not the clock, bounds each frame's work.
constexpr RasterAheadBudget kOnePicture{.pictures = 1, .seconds = 1e9};

TEST_F(SdlRendererTest, PicturesBuiltButNotShownAreRasterisedAheadAndDrawnFromThoseRasters) {
    AddPicture("Shown", SquareSvg("#FF0000"), {540, 960}, {100, 100});
    Picture* inactive = AddPicture("Inactive", SquareSvg("#00FF00"), {300, 960}, {100, 100});
    inactive->GameObject().SetActive(false);
    Picture* transparent = AddPicture("Transparent", SquareSvg("#0000FF"), {780, 960}, {100, 100});
    transparent->SetColor({1, 1, 1, 0});
    Picture* disabled = AddPicture("Disabled", SquareSvg("#FFFF00"), {540, 1300}, {100, 100});
    disabled->SetEnabled(false);
    // Under an inactive parent, and moved before it is shown: made at its first shown size.
    SceneObject* panel = SceneObject::Create("Panel", canvas_);
    Rect* whole = panel->AddComponent<Rect>();
    whole->SetAnchors({0, 0}, {1, 1});
    whole->SetSizeDelta({0, 0});
    panel->SetActive(false);
    Picture* resized = AddPicture("Resized", SquareSvg("#FF00FF"), {540, 600}, {100, 100});
    resized->GameObject().SetParent(panel);
    Draw();
    // Of the five pictures only Shown is visible, so the other four are left for RasterizeAhead.
    EXPECT_EQ(renderer_->Stats().rasterized, 1u);

    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_EQ(renderer_->RasterizeAhead(kScreen, kOnePicture), 1) << "frame " << frame;
        EXPECT_EQ(renderer_->Stats().rasterizedAhead, std::size_t(frame));
    }
    EXPECT_EQ(renderer_->RasterizeAhead(kScreen, kOnePicture), 0) << "each picture is made once";

    inactive->GameObject().SetActive(true);
    transparent->SetColor(Color::White());
    disabled->SetEnabled(true);
    // Resized was made ahead at 20 pixels; at 30 that raster does not fit. The total becomes 1
    // shown + 4 ahead + 1 for the new size = 6, so the count includes those made ahead.
    resized->GetRect()->SetSizeDelta({150, 150});
    panel->SetActive(true);
    Draw();
    EXPECT_EQ(renderer_->Stats().rasterized, 6u) << "only the resized picture is rasterised on show";
    EXPECT_FALSE(renderer_->DrewStandIns()) << "a picture first shown is drawn at its size at once";
    // Each picture is sampled at its centre: Inactive at x 300 / 5 = 60, Transparent at 780 / 5 =
    // 156, Disabled at row 384 - 260 = 124, Resized at row 384 - 120 = 264.
    EXPECT_EQ(Pixel(60, 192).g, 255);
    EXPECT_EQ(Pixel(156, 192).b, 255);
    EXPECT_EQ(Pixel(108, 124).r, 255);
    EXPECT_EQ(Pixel(108, 124).g, 255);
    EXPECT_EQ(Pixel(108, 264).b, 255);
    EXPECT_EQ(renderer_->RasterizeAhead(kScreen, kOnePicture), 0);
}

TEST_F(SdlRendererTest, TheLargestPictureToComeIsMadeAheadFirst) {
    // Named so that the order of their files alone would make a small one first.
    for (const char* name : {"Y-small", "Z-small"})
        AddPicture(name, SquareSvg("#00FF00"), {300, 960}, {100, 100})->GameObject().SetActive(false);
    Picture* large = AddPicture("A-large", SquareSvg("#0000FF"), {540, 960}, {400, 400});
    large->GameObject().SetActive(false);
    Draw();
    EXPECT_EQ(renderer_->RasterizeAhead(kScreen, kOnePicture), 1);
    large->GameObject().SetActive(true);
    // Had a small picture been made instead, this frame would have to rasterise the large one and
    // bring the count to 2.
    Draw();
    EXPECT_EQ(renderer_->Stats().rasterized, 1u) << "the large picture was made ahead, before the small ones";
}

TEST_F(SdlRendererTest, ASmallPictureOfOneColourIsRasterisedOnceAtItsOwnSize) {
    // With one colour all over, stretching cannot be seen, so a single raster of 8 x 8 x 4 = 256
    // bytes serves each size.
    Picture* dimmer = AddPicture("Dimmer", SquareSvg("#00FF00", "1", 8), {540, 960}, {200, 200});
    for (float side : {200.0f, 1000.0f, 600.0f}) {
        SCOPED_TRACE(side);
        dimmer->GetRect()->SetSizeDelta({side, side});
        Draw();
        EXPECT_EQ(renderer_->Stats().rasterized, 1u);
        EXPECT_EQ(renderer_->Stats().rasterBytes, 8u * 8u * 4u);
        EXPECT_FALSE(renderer_->DrewStandIns());
        // Half the side in pixels: units / 5 / 2. For 1000 units that is 100, so the square spans
        // columns 8 to 207 and the checks at 9 and 206 sit just inside its edges, where a wrongly
        // scaled copy would fall short.
        const int half = int(side / 10);
        EXPECT_EQ(Pixel(108 - half + 1, 192).g, 255);
        EXPECT_EQ(Pixel(108 + half - 2, 192 - half + 1).g, 255);
    }
}

TEST_F(SdlRendererTest, APictureTooLargeForOneFrameIsMadeAheadInBandsOfRows) {
    // Eight rows of red and blue, each 5 pixels tall at 40 x 40.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80">)";
    for (int row = 0; row < 8; ++row)
        svg += R"(<rect x="0" y=")" + std::to_string(row * 10) + R"(" width="80" height="10" fill=")" +
               (row % 2 == 0 ? "#FF0000" : "#0000FF") + R"("/>)";
    Picture* bands = AddPicture("Bands", svg + "</svg>", {540, 960}, {200, 200});
    bands->GameObject().SetActive(false);
    Draw();
    // The picture is 40 pixels wide, so a budget of 400 pixels pays for ten rows a call. Four
    // calls cover the 40 rows and report no finished picture; the fifth turns them into a texture.
    const RasterAheadBudget tenRows{.pixels = 40 * 10, .seconds = 1e9};
    for (int frame = 1; frame <= 4; ++frame) EXPECT_EQ(renderer_->RasterizeAhead(kScreen, tenRows), 0);
    EXPECT_EQ(renderer_->Stats().rasterized, 0u) << "rows are not a raster yet";
    EXPECT_EQ(renderer_->RasterizeAhead(kScreen, tenRows), 1) << "the texture, in a frame of its own";
    EXPECT_EQ(renderer_->RasterizeAhead(kScreen, tenRows), 0);

    bands->GameObject().SetActive(true);
    Draw();
    EXPECT_EQ(renderer_->Stats().rasterized, 1u);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        // Each band is 5 pixels high from row 172 on, and + 2 takes its middle: band 3 is read at
        // 172 + 15 + 2 = 189. Rows put together in the wrong place would show the neighbouring
        // colour.
        const SDL_Color c = Pixel(108, 172 + row * 5 + 2);
        EXPECT_EQ(c.r, row % 2 == 0 ? 255 : 0);
        EXPECT_EQ(c.b, row % 2 == 0 ? 0 : 255);
    }
}

TEST_F(SmallBudgetTest, PicturesAreMadeAheadWithinTheMemoryBudgetInPlaceOfThoseShownBefore) {
    // 40 x 40 each: one shown before, one shown now, three to come.
    Picture* shown = AddPicture("Before", SquareSvg("#FF0000"), {540, 960}, {200, 200});
    Draw();
    // The new sprite leaves the red raster unused but still held, which makes two rasters and room
    // for one more.
    shown->SetSprite(ReadSpriteHeader(WriteFile("Now.svg", SquareSvg("#FFFF00"))));
    for (const char* name : {"Coming1", "Coming2", "Coming3"})
        AddPicture(name, SquareSvg("#00FF00"), {540, 960}, {200, 200})->GameObject().SetActive(false);
    Draw();
    EXPECT_EQ(renderer_->Stats().rasters, 2u);
    int made = 0;
    // The first call fills the free place, the second replaces the red raster. A third would have
    // to push out the picture on show or one just made ahead, so the remaining calls make nothing.
    for (int frame = 0; frame < 5; ++frame) made += renderer_->RasterizeAhead(kScreen, kOnePicture);
    EXPECT_EQ(made, 2) << "two more, and the one shown before, fill the budget of three";
    EXPECT_EQ(renderer_->Stats().rasters, 3u) << "the one shown before made room";
    EXPECT_LE(renderer_->Stats().rasterBytes, kBudget);
    Draw();
    EXPECT_EQ(renderer_->Stats().rasters, 3u) << "what is coming is kept over what was shown before";
}

TEST_F(SdlRendererTest, WhatAnOpaqueRectangleHidesIsNotDrawn) {
    AddPicture("Under", SquareSvg("#FF0000"), {540, 960}, {100, 100});
    Picture* cover = AddPicture("Cover", SquareSvg("#0000FF"), {540, 960}, {200, 200});
    // The opaque cover is 40 pixels a side over one of 20 with the same centre, so the red picture
    // can be skipped.
    Draw();
    EXPECT_EQ(renderer_->Stats().hiddenItems, 1);
    EXPECT_EQ(Pixel(108, 192).b, 255);
    EXPECT_EQ(Pixel(108, 192).r, 0);

    // Translucent, tinted translucent, or short of an edge: the picture below shows or may show.
    const struct {
        const char* what;
        std::string svg;
        Color color;
        Vec2 size;
    } cases[] = {
        {"translucent picture", SquareSvg("#0000FF", "0.5"), Color::White(), {200, 200}},
        {"faded by its colour", SquareSvg("#0000FF"), {1, 1, 1, 0.5f}, {200, 200}},
        {"smaller than what is below", SquareSvg("#0000FF"), Color::White(), {90, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cover->SetSprite(ReadSpriteHeader(WriteFile(std::string(c.what) + ".svg", c.svg)));
        cover->SetColor(c.color);
        cover->GetRect()->SetSizeDelta(c.size);
        Draw();
        EXPECT_EQ(renderer_->Stats().hiddenItems, 0);
        // Under spans columns 98 to 117. A cover 90 units wide is 18 pixels, 99 to 116, and leaves
        // this column bare.
        EXPECT_GT(Pixel(98, 192).r, 0);  // the left column of the picture below
    }
}

class TextureLimitTest : public SdlRendererTest {
  protected:
    static constexpr int kMaxSide = 16;
    TextureLimitTest() : SdlRendererTest(SdlRenderer::kDefaultRasterBudget, kMaxSide) {}
};

TEST_F(TextureLimitTest, APictureLargerThanTheLargestTextureIsRasterisedAtThatAndScaled) {
    const struct {
        const char* what;
        Vec2 size;  // reference units, 5 a pixel
        int rasterWidth, rasterHeight;
    } cases[] = {
        {"wide and thin", {600, 20}, kMaxSide, 4},
        {"tall and thin", {20, 600}, 4, kMaxSide},
        {"large both ways", {300, 300}, kMaxSide, kMaxSide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pictures of earlier cases are hidden but their rasters still count, so only the growth
        // belongs to this case.
        const std::size_t before = renderer_->Stats().rasterBytes;
        Picture* picture = AddPicture(c.what, SquareSvg("#00FF00"), {540, 960}, c.size);
        Draw();
        // Each side is capped by itself: 600 x 20 units are 120 x 4 pixels and become a 16 x 4
        // raster, 256 bytes, whose proportions are put right when it is scaled up.
        EXPECT_EQ(renderer_->Stats().rasterBytes - before, std::size_t(c.rasterWidth * c.rasterHeight * 4));
        // Shown whole: green from edge to edge.
        const int halfWidth = int(c.size.x / 10), halfHeight = int(c.size.y / 10);
        EXPECT_EQ(Pixel(108 - halfWidth + 1, 192 - halfHeight + 1).g, 255);
        EXPECT_EQ(Pixel(108 + halfWidth - 2, 192 + halfHeight - 2).g, 255);
        picture->GameObject().SetActive(false);
    }
}

TEST_F(SdlRendererTest, AnUnreadablePictureIsReportedOnceAndLeftOut) {
    AddPicture("Gone", SquareSvg("#00FF00"), {540, 960}, {100, 100});
    // The sprite already exists from its header, so the loss comes to light only when the picture
    // is drawn.
    std::filesystem::remove(Scratch() / "Gone.svg");  // known by its header, then lost
    AddPicture("Fine", SquareSvg("#00FF00"), {540, 1200}, {100, 100});
    for (int frame = 0; frame < 3; ++frame) Draw();
    int reports = 0;
    for (const LogLine& line : log_.Lines()) reports += line.text.find("cannot be read") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Pixel(108, 192).g, 0);
    EXPECT_EQ(Pixel(108, 144).g, 255);
}

}  // namespace

namespace {

TEST_F(SdlRendererTest, AScreenshotShowsAResizedPictureRasterisedAtItsNewSize) {
    OffscreenTarget offscreen(kScreen);
    ASSERT_TRUE(offscreen.Ready());
    Picture* stripes = AddPicture("Stripes", StripedSvg(), kStripesCentre, {50, 20});
    offscreen.Draw();
    stripes->GetRect()->SetSizeDelta({100, 20});
    stripes->GetRect()->SetAnchoredPosition(kStripesCentre + Vec2{25, 0});
    offscreen.Draw();
    for (int x = 100; x < 120; ++x) {
        SCOPED_TRACE(x);
        // Columns 100 and 101 are black, 102 and 103 white, and so on over 20 pixels. PixelAt
        // counts y from the bottom, so 192 is row 191 from the top, within the picture's rows 190
        // to 193.
        EXPECT_NEAR(offscreen.PixelAt(x, 192).r, ((x - 100) / 2) % 2 == 0 ? 0.0f : 1.0f, 0.01f);
    }
}

}  // namespace

namespace {

// Pictures blended by the SIMD compositor look as SDL's own blending draws them, within two levels
// a channel: opaque, half transparent, faded by their colour's alpha, tinted (which SDL still draws).
TEST_F(SdlRendererTest, TheCompositorBlendsAsSdlDoes) {
    AddPicture("Ground", SquareSvg("#3060C0"), {540, 960}, {800, 800});
    AddPicture("Half", SquareSvg("#FF2000", "0.5"), {400, 900}, {300, 300});
    AddPicture("Faded", SquareSvg("#20FF80"), {700, 1000}, {300, 300})->SetColor({1, 1, 1, 0.6f});
    AddPicture("Tinted", SquareSvg("#FFFFFF", "0.8"), {540, 1200}, {200, 200})->SetColor({1, 0.5f, 0.25f, 1});

    SDL_Surface* composited =
        SDL_CreateRGBSurfaceWithFormat(0, int(kScreen.x), int(kScreen.y), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(composited);
    {
        // The block ends this renderer's life before the SDL renderer under it is destroyed.
        SdlRenderer renderer(sdl, nullptr);
        // This is what sets the two apart: from here on this renderer blends into the surface's
        // memory itself, while renderer_ leaves blending to SDL.
        renderer.BlendInto(composited);
        for (int frame = 0; frame < 2; ++frame) {
            Draw();
            renderer.DrawInterface(kScreen);
            // SDL may hold draw commands back in a batch; presenting runs them, so the surface is
            // complete before its pixels are read.
            SDL_RenderPresent(sdl);
        }
        SDL_RenderPresent(sdl_);
    }
    int worst = 0;
    for (int y = 0; y < composited->h; ++y) {
        for (int x = 0; x < composited->w; ++x) {
            const auto* row = static_cast<const Uint8*>(composited->pixels) + y * composited->pitch;
            SDL_Color c{};
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], composited->format, &c.r, &c.g, &c.b, &c.a);
            const SDL_Color expected = Pixel(x, y);
            worst = std::max({worst, std::abs(c.r - expected.r), std::abs(c.g - expected.g),
                              std::abs(c.b - expected.b), std::abs(c.a - expected.a)});
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(composited);
    EXPECT_LE(worst, 2);
    EXPECT_GT(Pixel(80, 192).r, 0);  // the half transparent picture was drawn at all
}

}  // namespace

namespace {

// A screenshot is written fast, and reads back pixel for pixel, alpha included.
TEST_F(SdlRendererTest, AScreenshotReadsBackAsDrawn) {
    OffscreenTarget offscreen(kScreen);
    ASSERT_TRUE(offscreen.Ready());
    AddPicture("Half", SquareSvg("#FF2000", "0.5"), {400, 900}, {300, 300});
    AddPicture("Stripes", StripedSvg(), kStripesCentre, {50, 20});
    offscreen.Draw();
    const std::filesystem::path file = Scratch() / "shot.png";
    ASSERT_TRUE(offscreen.SavePng(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    // The loader picks the format by the file, so the pixels are brought to the 32-bit layout that
    // the loop reads.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    ASSERT_EQ(argb->w, int(kScreen.x));
    ASSERT_EQ(argb->h, int(kScreen.y));
    int differing = 0;
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            const auto* row = static_cast<const Uint8*>(argb->pixels) + y * argb->pitch;
            SDL_Color c{};
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], argb->format, &c.r, &c.g, &c.b, &c.a);
            // File rows run from the top and PixelAt counts from the bottom: row 0 is compared
            // with y = 383.
            const Color drawn = offscreen.PixelAt(x, argb->h - 1 - y);
            differing += c.r != ToByte(drawn.r) || c.g != ToByte(drawn.g) || c.b != ToByte(drawn.b) ||
                         c.a != ToByte(drawn.a);
        }
    }
    SDL_FreeSurface(argb);
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// A renderer over a surface of its own, the way an offscreen target draws.
struct KeptTarget {
    explicit KeptTarget(std::shared_ptr<FontLibrary> fonts) {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, int(kScreen.x), int(kScreen.y), 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, std::move(fonts));
        renderer->BlendInto(surface);
    }
    ~KeptTarget() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void Draw(Vec2 size) {
        renderer->DrawInterface(size);
        if (renderer->DrewStandIns()) renderer->DrawInterface(size);
        SDL_RenderPresent(sdl);
    }
    // The largest difference of any channel of any pixel from the other target's, and where pixels differ.
    struct Difference {
        int worst = 0;
        SDL_Rect where{};
    };
    // Walks the surfaces byte by byte, four to a pixel: byte 42 of a row belongs to pixel 10. Both
    // must have the same size and pixel format, as only this one's height and width bound the
    // loops.
    Difference Compare(const KeptTarget& other) const {
        Difference d;
        for (int y = 0; y < surface->h; ++y) {
            const auto* mine = reinterpret_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            const auto* theirs =
                reinterpret_cast<const Uint8*>(other.surface->pixels) + y * other.surface->pitch;
            for (int x = 0; x < surface->w * 4; ++x) {
                const int difference = std::abs(mine[x] - theirs[x]);
                if (difference == 0) continue;
                const SDL_Rect pixel{x / 4, y, 1, 1};
                // The first difference starts the rectangle and later ones widen it, so the
                // message can say where to look.
                if (d.worst == 0) d.where = pixel;
                SDL_UnionRect(&d.where, &pixel, &d.where);
                d.worst = std::max(d.worst, difference);
            }
        }
        return d;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

// A frame that redraws only where it changed shows exactly what drawing it whole shows, whatever
// changed: each step below changes the scene, then the kept target draws the frame over its last one
// and a new target draws it whole.
TEST_F(SdlRendererTest, RedrawingWhatChangedShowsWhatAWholeFrameShows) {
    // One library for every target, so text differs between them only through how it is drawn.
    auto fonts = std::make_shared<FontLibrary>();
    AddPicture("Ground", SquareSvg("#3060C0"), {540, 960}, {900, 1400});
    Picture* under = AddPicture("Under", SquareSvg("#FF0000"), {300, 500}, {100, 100});
    // Smaller than Cover and below it at the same centre; switched on later to show that a hidden
    // change costs nothing.
    under->GameObject().SetActive(false);
    Picture* cover = AddPicture("Cover", SquareSvg("#00FF00"), {300, 500}, {200, 200});
    Picture* half = AddPicture("Half", SquareSvg("#FF2000", "0.5"), {400, 900}, {300, 300});
    Picture* stripes = AddPicture("Stripes", StripedSvg(), kStripesCentre, {50, 20});
    Picture* tinted = AddPicture("Tinted", SquareSvg("#FFFFFF", "0.8"), {540, 1300}, {200, 200});
    tinted->SetColor({1, 0.5f, 0.25f, 1});
    Picture* turned = AddPicture("Turned", CheckedSvg(), {800, 600}, {150, 100});
    turned->GetRect()->SetRotation(30);
    Picture* dial = AddPicture("Dial", CheckedSvg(), {800, 1500}, {200, 200});
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillAmount(0.3f);
    // Plain colour, with no picture.
    Picture* flatDial = SceneObject::Create("FlatDial", canvas_)->AddComponent<Picture>();
    flatDial->GetRect()->SetAnchors({0, 0}, {0, 0});
    flatDial->GetRect()->SetAnchoredPosition({300, 1500});
    flatDial->GetRect()->SetSizeDelta({200, 200});
    flatDial->SetColor({0.2f, 0.9f, 0.4f, 0.7f});
    flatDial->SetFillMethod(FillMethod::Radial360);
    flatDial->SetFillAmount(0.4f);
    // Decoded at its own size and scaled when drawn; the moving picture's part cuts across it.
    SDL_Surface* checks = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Odd cells are opaque with red from x and blue from y, even ones half transparent
            // white: (3, 2) gives 0xff300020. Sampling off by a pixel, or blending twice, changes
            // the result.
            const Uint32 pixel =
                (x + y) % 2 ? 0xff000000u | Uint32(x * 16) << 16 | Uint32(y * 16) : 0x80ffffffu;
            static_cast<Uint32*>(checks->pixels)[y * checks->pitch / 4 + x] = pixel;
        }
    }
    const std::filesystem::path checksFile = Scratch() / "Checks.png";
    ASSERT_EQ(IMG_SavePNG(checks, checksFile.c_str()), 0);
    SDL_FreeSurface(checks);
    Picture* scaled = SceneObject::Create("Checks", canvas_)->AddComponent<Picture>();
    scaled->SetSprite(ReadSpriteHeader(checksFile));
    scaled->GetRect()->SetAnchors({0, 0}, {0, 0});
    scaled->GetRect()->SetAnchoredPosition({430, 1000});
    scaled->GetRect()->SetSizeDelta({170, 170});
    SceneObject* caption = SceneObject::Create("Caption", canvas_);
    Label* label = caption->AddComponent<Label>();
    label->SetText("Doors open at nine");
    label->SetFontSize(60);
    label->GetRect()->SetAnchors({0, 0}, {0, 0});
    label->GetRect()->SetAnchoredPosition({540, 1700});
    label->GetRect()->SetSizeDelta({900, 120});

    // 10.6 pixels a side: rasterised 11 pixels wide and high, over a rectangle that snaps to 10.
    Picture* odd = AddPicture("Odd", CheckedSvg(), {500, 200}, {53, 53});
    // Small, so the part it moves over cuts across what lies under it.
    Picture* spark = AddPicture("Spark", SquareSvg("#FFFFFF", "0.5"), {780, 590}, {40, 40});

    KeptTarget kept(fonts);
    kept.Draw(kScreen);
    const std::size_t wholeFrame = std::size_t(kScreen.x) * std::size_t(kScreen.y);
    EXPECT_EQ(kept.renderer->Stats().redrawnPixels, wholeFrame) << "the first frame is drawn whole";

    // What a step should cost: some parts, less than half the frame; no pixels at all; or the
    // frame in full.
    enum class Redrawn { Parts, Nothing, Whole };
    // The steps share one scene and one kept target, so each starts from what the last one left:
    // the picture under the cover must appear before the cover goes, and the return to full size
    // needs the smaller size before it.
    const struct {
        const char* what;
        std::function<void()> change;
        Redrawn redrawn = Redrawn::Parts;
        Vec2 size = kScreen;
    } steps[] = {
        {"nothing", [] {}, Redrawn::Nothing},
        {"a picture moved",
         [&] {
             half->GetRect()->SetAnchoredPosition({430, 870});
         }},
        {"a picture removed", [&] { stripes->GameObject().SetActive(false); }},
        {"a picture added",
         [&] {
             AddPicture("Added", SquareSvg("#00FFFF", "0.6"), {700, 300}, {120, 80});
         }},
        {"a tint changed",
         [&] {
             tinted->SetColor({0.25f, 1, 0.5f, 1});
         }},
        {"an alpha changed",
         [&] {
             tinted->SetColor({0.25f, 1, 0.5f, 0.4f});
         }},
        {"a picture copied a pixel larger than its rectangle faded",
         [&] {
             // The raster covers 11 pixels where the rectangle has 10. If only the rectangle were
             // redrawn, the extra row and column would keep their old alpha.
             odd->SetColor({1, 1, 1, 0.5f});
         }},
        {"a text changed", [&] { label->SetText("Doors shut at ten"); }},
        {"a text turned", [&] { label->GetRect()->SetRotation(12); }},
        {"a turned picture turned further", [&] { turned->GetRect()->SetRotation(47); }},
        {"radial fills grew",
         [&] {
             dial->SetFillAmount(0.65f);
             flatDial->SetFillAmount(0.8f);
         }},
        {"a small picture moved over part of a fan",
         [&] {
             // The half transparent spark, 8 pixels a side, lies inside the dial's 40 by 40, so
             // only a piece of the fan is drawn again and has to meet the rest without a seam.
             spark->GetRect()->SetAnchoredPosition({790, 1480});
         }},
        {"over part of a turned text",
         [&] {
             spark->GetRect()->SetAnchoredPosition({400, 1690});
         }},
        {"over part of a scaled picture",
         [&] {
             spark->GetRect()->SetAnchoredPosition({420, 1010});
         }},
        {"a picture resized",
         [&] {
             half->GetRect()->SetSizeDelta({260, 330});
         }},
        {"a picture under an opaque cover appeared", [&] { under->GameObject().SetActive(true); },
         Redrawn::Nothing},
        {"the cover over it went", [&] { cover->GameObject().SetActive(false); }},
        {"the target's size changed", [] {}, Redrawn::Whole, {kScreen.x, kScreen.y - 40}},
        {"back to its size", [] {}, Redrawn::Whole},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        kept.Draw(step.size);
        // A new target has no earlier frame to build on, so it draws everything and serves as the
        // reference.
        KeptTarget whole(fonts);
        whole.Draw(step.size);
        // Covers the full surface, also the 40 rows outside the smaller size, where leftovers of
        // an earlier frame would show.
        const KeptTarget::Difference difference = kept.Compare(whole);
        EXPECT_EQ(difference.worst, 0) << "at x " << difference.where.x << ", y " << difference.where.y
                                       << ", " << difference.where.w << " by " << difference.where.h;
        const RendererStats stats = kept.renderer->Stats();
        switch (step.redrawn) {
            case Redrawn::Parts:
                EXPECT_GT(stats.redrawnPixels, 0u);
                EXPECT_LT(stats.redrawnPixels, wholeFrame / 2) << "only the changed parts are drawn again";
                break;
            case Redrawn::Nothing:
                EXPECT_EQ(stats.redrawnPixels, 0u);
                break;
            case Redrawn::Whole:
                // A change of size gives up on parts: the smaller target takes 216 x 344 = 74,304
                // pixels.
                EXPECT_EQ(stats.redrawnPixels, std::size_t(step.size.x) * std::size_t(step.size.y));
                break;
        }
        // These counts describe the scene, not the work saved, so they must match the whole
        // drawing even when nothing was redrawn.
        EXPECT_EQ(stats.blendedPixels, whole.renderer->Stats().blendedPixels) << "counted as a whole frame";
        EXPECT_EQ(stats.copiedPixels, whole.renderer->Stats().copiedPixels);
    }
}

}  // namespace
