/*
 * Records a frame as one flat run of key bytes plus a list of items that mark where their bytes
 * end, then compares it with the frame before to find the rectangles to redraw. The calls must
 * come in order: Begin, then the descriptions and an EndItem for each item, then Finish. Finish
 * walks both frames in step, collects the bounds that differ in rects_, and swaps the frames so
 * the new one becomes the next reference. Merging after each addition keeps rects_ disjoint and no
 * longer than kMaxRects.
 */
#include "platform/backend/sdl/DirtyRegion.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace plat {
namespace {

std::int64_t Area(const SDL_Rect& r) {
    return std::int64_t(r.w) * r.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

void DirtyRegion::Begin(int width, int height) {
    // clear() keeps the capacity, so a frame is recorded into the storage left by an earlier one
    // that Finish swapped back.
    current_.keys.clear();
    current_.items.clear();
    current_.width = width;
    current_.height = height;
}

void DirtyRegion::DescribeText(std::string_view text) {
    // The length goes in first so neighbouring texts cannot run together: "ab" then "c" would
    // otherwise give the same bytes as "a" then "bc".
    Describe(text.size());
    const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
    current_.keys.insert(current_.keys.end(), bytes, bytes + text.size());
}

void DirtyRegion::EndItem(const SDL_Rect& bounds, bool whole) {
    current_.items.push_back({current_.keys.size(), bounds, whole});
}

std::span<const std::byte> DirtyRegion::Frame::Key(std::size_t i) const {
    // An item's key starts where the previous one ends: with ends at 12 and 20, item 1 owns bytes
    // 12 to 19.
    const std::size_t begin = i == 0 ? 0 : items[i - 1].keyEnd;
    return {keys.data() + begin, items[i].keyEnd - begin};
}

bool DirtyRegion::Finish() {
    rects_.clear();
    const bool comparable = last_.valid && last_.width == current_.width && last_.height == current_.height;
    if (comparable) {
        auto same = [&](std::size_t before, std::size_t now) {
            const std::span<const std::byte> a = last_.Key(before), b = current_.Key(now);
            return std::equal(a.begin(), a.end(), b.begin(), b.end()) &&
                   SDL_RectEquals(&last_.items[before].bounds, &current_.items[now].bounds);
        };
        const std::size_t olds = last_.items.size(), news = current_.items.size();
        std::size_t before = 0, now = 0;
        while (before < olds && now < news) {
            if (same(before, now)) {
                ++before, ++now;
                continue;
            }
            // Items that came or went shift the ones after them: the nearest equal pair ahead is where
            // the two frames agree again. Without one, the item changed in place.
            std::size_t gone = 1, came = 1;
            // Old A B C against new A X B C: at B and X, k = 1 finds old B equal to the new item
            // one ahead, so gone = 0, came = 1 and only X is added.
            for (std::size_t k = 1; k <= kLookAhead; ++k) {
                if (before + k < olds && same(before + k, now)) {
                    gone = k, came = 0;
                    break;
                }
                if (now + k < news && same(before, now + k)) {
                    gone = 0, came = k;
                    break;
                }
            }
            for (std::size_t k = 0; k < gone; ++k) Add(last_.items[before + k].bounds);
            for (std::size_t k = 0; k < came; ++k) Add(current_.items[now + k].bounds);
            before += gone, now += came;
        }
        for (; before < olds; ++before) Add(last_.items[before].bounds);
        for (; now < news; ++now) Add(current_.items[now].bounds);
    }
    // Must follow every Add, as it checks the collected parts, and precede the swap, as it reads
    // the new items from current_.
    if (comparable) TakeWholeItems();
    std::swap(last_, current_);
    last_.valid = true;
    if (!comparable) return false;
    std::int64_t dirty = 0;
    for (const SDL_Rect& r : rects_) dirty += Area(r);
    // Redrawing most of the frame in parts costs more than drawing it whole.
    return dirty * 4 <= std::int64_t(last_.width) * last_.height * 3;
}

void DirtyRegion::Add(SDL_Rect rect) {
    const SDL_Rect frame{0, 0, current_.width, current_.height};
    // Also drops empty bounds and items wholly outside the frame, which have nothing to redraw.
    if (!SDL_IntersectRect(&rect, &frame, &rect)) return;
    rects_.push_back(rect);
    MergeDown();
}

void DirtyRegion::MergeDown() {
    MergeOverlapping();
    while (rects_.size() > kMaxRects) {
        // The pair whose bounding rectangle adds the least area beyond their own.
        std::size_t bestA = 0, bestB = 1;
        std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = 0; a < rects_.size(); ++a) {
            for (std::size_t b = a + 1; b < rects_.size(); ++b) {
                // Two 10x10 squares with a gap of 10 between them in a row have a 30x10 union: 300
                // - 100 - 100 wastes 100 pixels.
                const std::int64_t waste =
                    Area(Union(rects_[a], rects_[b])) - Area(rects_[a]) - Area(rects_[b]);
                if (waste < bestWaste) bestWaste = waste, bestA = a, bestB = b;
            }
        }
        rects_[bestA] = Union(rects_[bestA], rects_[bestB]);
        // bestB is always above bestA, so erasing it leaves the merged rectangle at its index.
        rects_.erase(rects_.begin() + std::ptrdiff_t(bestB));
        // The union may now reach a third rectangle that neither of its halves touched.
        MergeOverlapping();
    }
}

// Redrawn one at a time, overlapping rectangles would blend their shared pixels twice.
void DirtyRegion::MergeOverlapping() {
    // Each merge restarts the search, because the grown rectangle can overlap ones already passed
    // over.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < rects_.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < rects_.size(); ++b) {
                if (!SDL_HasIntersection(&rects_[a], &rects_[b])) continue;
                rects_[a] = Union(rects_[a], rects_[b]);
                rects_.erase(rects_.begin() + std::ptrdiff_t(b));
                merged = true;
                break;
            }
        }
    }
}

void DirtyRegion::TakeWholeItems() {
    const SDL_Rect frame{0, 0, current_.width, current_.height};
    for (bool grown = true; grown;) {
        grown = false;
        for (const Item& item : current_.items) {
            SDL_Rect bounds;
            // Clipped to the frame like the parts themselves, so growing a part never takes it
            // past the frame's edge.
            if (!item.whole || !SDL_IntersectRect(&item.bounds, &frame, &bounds)) continue;
            for (SDL_Rect& rect : rects_) {
                SDL_Rect shared;
                if (!SDL_IntersectRect(&rect, &bounds, &shared) || SDL_RectEquals(&shared, &bounds)) continue;
                rect = Union(rect, bounds);
                grown = true;
            }
        }
        // Merging erases from rects_, so it waits until the loops over it are done. The larger
        // parts may cut further items, hence another round; it ends because parts only grow and
        // the frame bounds them.
        if (grown) MergeDown();
    }
}

}  // namespace plat
