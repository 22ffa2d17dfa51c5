#pragma once
#include <cstddef>

namespace plat {

// What a renderer's picture cache holds now, and what its last frame drew.
struct RendererStats {
    std::size_t rasters = 0;
    std::size_t rasterBytes = 0;
    // Rasters made since the renderer was, and how many of them ahead of need.
    std::size_t rasterized = 0;
    std::size_t rasterizedAhead = 0;
    int drawnItems = 0;
    int hiddenItems = 0;  // left out, under an opaque rectangle drawn later
    // Pixels the last frame's items cover on the target, blended over what lay there or copied over
    // it (opaque pictures and colours), as drawing the whole frame draws them.
    std::size_t blendedPixels = 0;
    std::size_t copiedPixels = 0;
    // What the last frame drew again on a target that keeps its pixels: the area of the parts that
    // changed (the whole frame when drawn whole), the items drawn into them, and the pixels of those
    // items inside them, blended or copied.
    std::size_t redrawnPixels = 0;
    int redrawnItems = 0;
    std::size_t redrawnBlendedPixels = 0;
    std::size_t redrawnCopiedPixels = 0;
};

}  // namespace plat
