/*
 * Checks how a frame recorded item by item is compared with the one before it, giving either the
 * rectangles to redraw or the answer that the whole frame is due. Each test feeds scenes through
 * Frame, which records and finishes one frame, then reads Rects from the same region. The region
 * carries the last frame over to the next, so a test needs two frames, and the first has nothing
 * to be compared with.
 */
#include "platform/backend/sdl/DirtyRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

using plat::DirtyRegion;

constexpr int kWidth = 1000, kHeight = 1000;

// The key is all that is described of an item, so a new key at the same bounds counts as a change.
// Set whole for an item that must be redrawn entirely once a changed part cuts it.
struct Item {
    int key;
    SDL_Rect bounds;
    bool whole = false;
};

// Records a frame of items, each told apart by its key, and says whether it is to be redrawn in parts.
bool Frame(DirtyRegion& region, const std::vector<Item>& items) {
    region.Begin(kWidth, kHeight);
    for (const Item& item : items) {
        region.Describe(item.key);
        region.EndItem(item.bounds, item.whole);
    }
    return region.Finish();
}

bool Inside(const SDL_Rect& inner, std::span<const SDL_Rect> rects) {
    // One rectangle has to hold all of inner; two that cover it only together do not count.
    for (const SDL_Rect& r : rects) {
        SDL_Rect shared;
        if (SDL_IntersectRect(&r, &inner, &shared) && SDL_RectEquals(&shared, &inner)) return true;
    }
    return false;
}

TEST(DirtyRegionTest, ChangedItemsBecomeAFewDisjointPartsHoldingTheirOldAndNewBounds) {
    std::vector<Item> before, after;
    // A row of ten small items, every one of which moves.
    for (int i = 0; i < 10; ++i) {
        before.push_back({i, {i * 100, (i % 3) * 300, 20, 20}});
        after.push_back({i, {i * 100 + 5, (i % 3) * 300 + 5, 20, 20}});
    }
    DirtyRegion region;
    EXPECT_FALSE(Frame(region, before)) << "the first frame is drawn whole";
    ASSERT_TRUE(Frame(region, after));
    const std::span<const SDL_Rect> parts = region.Rects();
    EXPECT_LE(parts.size(), DirtyRegion::kMaxRects);
    for (std::size_t a = 0; a < parts.size(); ++a) {
        for (std::size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(SDL_HasIntersection(&parts[a], &parts[b]));
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Inside(before[std::size_t(i)].bounds, parts)) << i;
        EXPECT_TRUE(Inside(after[std::size_t(i)].bounds, parts)) << i;
    }
    // The same frame again: redrawing in parts is still the answer, but with no parts at all.
    EXPECT_TRUE(Frame(region, after));
    EXPECT_TRUE(region.Rects().empty()) << "nothing changed";
}

TEST(DirtyRegionTest, WhatIsRedrawnFollowsWhatChanged) {
    const std::vector<Item> scene{{1, {0, 0, 100, 100}}, {2, {200, 200, 50, 50}}, {3, {600, 600, 80, 80}}};
    const struct {
        const char* what;
        std::vector<Item> next;
        bool inParts;
        // In the fourth case item 3 lands at 230..270 and cuts item 2, which is at 200..250 and
        // drawn whole, so both merge into 200..270; its old place is a part of its own.
        std::vector<SDL_Rect> parts;
    } cases[] = {
        {"an item came before the others: only it",
         {{9, {500, 10, 30, 30}}, scene[0], scene[1], scene[2]},
         true,
         {{500, 10, 30, 30}}},
        {"an item went: only where it was", {scene[0], scene[2]}, true, {{200, 200, 50, 50}}},
        {"an item changed where it is",
         {scene[0], {7, {200, 200, 50, 50}}, scene[2]},
         true,
         {{200, 200, 50, 50}}},
        {"a part cutting an item drawn whole takes all of it",
         {scene[0], {2, {200, 200, 50, 50}, true}, {3, {230, 230, 40, 40}}},
         true,
         {{200, 200, 70, 70}, {600, 600, 80, 80}}},
        {"changes over most of the frame", {scene[0], scene[1], {3, {0, 0, 1000, 900}}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyRegion region;
        Frame(region, scene);
        ASSERT_EQ(Frame(region, c.next), c.inParts);
        if (!c.inParts) continue;
        ASSERT_EQ(region.Rects().size(), c.parts.size());
        for (const SDL_Rect& expected : c.parts) {
            EXPECT_TRUE(std::any_of(region.Rects().begin(), region.Rects().end(),
                                    [&](const SDL_Rect& r) { return SDL_RectEquals(&r, &expected); }))
                << expected.x << "," << expected.y << " " << expected.w << "x" << expected.h;
        }
    }
}

}  // namespace
