#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/Math.h"

namespace plat {

// A screen drawn into memory instead of a window, for screenshots and pixel checks. The drawing backend
// provides it; a headless run that is not asked to draw never creates one, so it needs no drawing library.
class Offscreen {
  public:
    virtual ~Offscreen() = default;

    // False when the memory screen could not be made (the reason is logged).
    virtual bool Ready() const = 0;
    // Draws the current interface.
    virtual void Draw() = 0;
    // Writes the last drawn frame as PNG; logs and returns false when the file cannot be written.
    virtual bool SavePng(const std::filesystem::path& file) const = 0;
    // The colour of one pixel of the last frame (x from the left, y from the bottom).
    virtual Color PixelAt(int x, int y) const = 0;
};

// Makes an offscreen screen of the given size in pixels.
using OffscreenFactory = std::function<std::unique_ptr<Offscreen>(Vec2 size)>;

}  // namespace plat
