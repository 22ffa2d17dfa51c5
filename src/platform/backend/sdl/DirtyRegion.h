#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

// Where a frame on a target that keeps its pixels differs from the last one drawn on it. Each item of a
// frame is described by the bytes that decide its pixels (its picture, geometry, colours, text) and the
// rectangle it can touch; the items of two frames are matched in order, and the old and new rectangles of
// every item that changed, came or went make the region to redraw, merged into a few disjoint rectangles.
// Recording a frame like the last one allocates nothing.
class DirtyRegion {
  public:
    // At most this many rectangles: more are merged, the pair that adds the least area first.
    static constexpr std::size_t kMaxRects = 4;
    // How many items may come or go at one place before the rest of the frame counts as changed.
    static constexpr std::size_t kLookAhead = 8;

    // Starts recording a frame on a target of this size.
    void Begin(int width, int height);
    // Adds to what decides the pixels of the item being recorded. Only for values without padding.
    template <class T>
    void Describe(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const std::byte*>(&value);
        current_.keys.insert(current_.keys.end(), bytes, bytes + sizeof(T));
    }
    void DescribeText(std::string_view text);
    // Ends the item being recorded; `bounds` holds every pixel it draws (empty when it draws none).
    // An item drawn `whole` draws other pixels where it is cut by a clip rectangle (a scaled copy steps
    // through its picture from the clip's edge): a part that takes some of it takes all of it.
    void EndItem(const SDL_Rect& bounds, bool whole = false);

    // Compares the frame recorded since Begin with the last one. False when the whole frame is to be
    // drawn: the first frame, at a new size, or when the changes cover most of it; else
    // Rects() is what to redraw, empty when nothing changed.
    bool Finish();
    std::span<const SDL_Rect> Rects() const { return rects_; }

  private:
    struct Item {
        std::size_t keyEnd;
        SDL_Rect bounds;
        bool whole;
    };
    struct Frame {
        std::vector<std::byte> keys;
        std::vector<Item> items;
        int width = 0, height = 0;
        bool valid = false;
        std::span<const std::byte> Key(std::size_t i) const;
    };
    void Add(SDL_Rect rect);
    void MergeOverlapping();
    void MergeDown();
    // Grows the parts that cut an item drawn whole until none does.
    void TakeWholeItems();

    Frame last_, current_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace plat
