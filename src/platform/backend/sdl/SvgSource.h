#pragma once
#include <SDL2/SDL.h>

#include <filesystem>
#include <optional>
#include <string>

namespace plat {

// A vector picture's text, its root element taken apart, so that it is rasterised at exactly the size
// asked for (each side scaled on its own, as the picture is stretched to its rectangle) and in bands of
// rows, each band a surface of its own, which together make the whole picture.
class SvgSource {
  public:
    // Nothing when the file cannot be read or its root gives no size in pixels (no view box, and a
    // width or height in other units): such a picture is rasterised whole at its own aspect instead.
    static std::optional<SvgSource> Read(const std::filesystem::path& file);
    // For a text already read; `Read` reads the file and calls this.
    static std::optional<SvgSource> Parse(std::string text);

    // The rows [top, top + rows) of the picture rasterised at width x height (32-bit RGBA), or null
    // with SDL's error set.
    SDL_Surface* RasterizeRows(int width, int height, int top, int rows) const;

  private:
    std::string before_;      // the text up to the root's attributes ("...<svg")
    std::string attributes_;  // the root's other attributes, each with a space before it
    std::string after_;       // from the end of the root's start tag on
    double viewX_ = 0, viewY_ = 0, viewWidth_ = 0, viewHeight_ = 0;
};

}  // namespace plat
