/*
 * Takes an SVG's root tag apart once and writes a new one for each band of rows to rasterise. Read
 * loads the bytes and hands them to Parse, which cuts the text around the root's attributes and
 * settles the view box, refusing a root whose size it can't tell. RasterizeRows then joins the
 * stored pieces around a new size and view box and gives the result to SDL_image. It changes no
 * member, so bands can be asked for in any order.
 */
#include "platform/backend/sdl/SvgSource.h"

#include <SDL2/SDL_image.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace plat {
namespace {

bool IsSpace(char c) {
    // A negative char, such as a UTF-8 byte where char is signed, is outside what std::isspace
    // accepts, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A length in pixels: a plain number, or one in "px".
std::optional<double> Pixels(const std::string& value) {
    std::istringstream in(value);
    // The classic locale keeps '.' as the decimal point whatever the global C++ locale is.
    in.imbue(std::locale::classic());
    double number = 0;
    // An absent attribute arrives as an empty string and fails here too. "24" and "24px" pass;
    // "100%" and "10mm" are refused by the unit check below.
    if (!(in >> number) || number <= 0) return std::nullopt;
    std::string unit;
    in >> unit;
    if (!unit.empty() && unit != "px") return std::nullopt;
    return number;
}

std::string Number(double value) {
    char text[32];
    // Nine significant digits keep small view box steps that std::to_string's six decimals would
    // round away.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

std::optional<SvgSource> SvgSource::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::optional<SvgSource> SvgSource::Parse(std::string text) {
    // The root is the first element named svg.
    std::size_t open = 0;
    while ((open = text.find("<svg", open)) != std::string::npos) {
        const std::size_t next = open + 4;
        // The name must end here, so a longer one that merely begins with "svg" is passed over.
        if (next < text.size() && (IsSpace(text[next]) || text[next] == '>' || text[next] == '/')) break;
        open = next;
    }
    if (open == std::string::npos) return std::nullopt;
    SvgSource source;
    std::size_t at = open + 4;
    std::string width, height, viewBox;
    // Attributes up to the end of the start tag: name="value" or name='value'.
    while (true) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size()) return std::nullopt;
        if (text[at] == '>' || text[at] == '/') break;
        const std::size_t nameStart = at;
        while (at < text.size() && !IsSpace(text[at]) && text[at] != '=') ++at;
        const std::string name = text.substr(nameStart, at - nameStart);
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size() || text[at] != '=') return std::nullopt;
        ++at;
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
        // Only the same kind of quote closes the value, so the other kind, or a '>', may stand
        // inside it.
        const std::size_t close = text.find(text[at], at + 1);
        if (close == std::string::npos) return std::nullopt;
        const std::string value = text.substr(at + 1, close - at - 1);
        if (name == "width") {
            width = value;
        } else if (name == "height") {
            height = value;
        } else if (name == "viewBox") {
            viewBox = value;
        } else if (name != "preserveAspectRatio") {
            // Kept verbatim, quotes included. The four attributes held back are written anew by
            // RasterizeRows, and repeating one would make the tag malformed.
            source.attributes_ += ' ' + text.substr(nameStart, close + 1 - nameStart);
        }
        at = close + 1;
    }
    if (!viewBox.empty()) {
        // Commas may separate the numbers: "0,0,24,24" reads as "0 0 24 24".
        for (char& c : viewBox) c = c == ',' ? ' ' : c;
        std::istringstream in(viewBox);
        in.imbue(std::locale::classic());
        if (!(in >> source.viewX_ >> source.viewY_ >> source.viewWidth_ >> source.viewHeight_) ||
            source.viewWidth_ <= 0 || source.viewHeight_ <= 0)
            return std::nullopt;
    } else {
        const std::optional<double> w = Pixels(width), h = Pixels(height);
        if (!w || !h) return std::nullopt;
        // The view's origin stays at 0, 0.
        source.viewWidth_ = *w;
        source.viewHeight_ = *h;
    }
    source.before_ = text.substr(0, open + 4);
    // Starts at the '>' or '/', so a self-closing root stays one.
    source.after_ = text.substr(at);
    return source;
}

SDL_Surface* SvgSource::RasterizeRows(int width, int height, int top, int rows) const {
    if (width <= 0 || height <= 0 || rows <= 0 || top < 0 || top + rows > height) {
        SDL_SetError("no rows %d..%d in a picture %d x %d", top, top + rows, width, height);
        return nullptr;
    }
    // The band's part of the view box, stretched to the band: each side scales on its own.
    const double perRow = viewHeight_ / double(height);
    const std::string text = before_ + attributes_ + " width=\"" + std::to_string(width) + "\" height=\"" +
                             std::to_string(rows) + "\" viewBox=\"" + Number(viewX_) + ' ' +
                             Number(viewY_ + perRow * top) + ' ' + Number(viewWidth_) + ' ' +
                             Number(perRow * rows) + "\" preserveAspectRatio=\"none\"" + after_;
    // SDL reads the string in place, so text must outlive rw.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, rows);
    SDL_RWclose(rw);
    // A band of another size would not line up with its neighbours, so it counts as a failure.
    if (surface && (surface->w != width || surface->h != rows)) {
        SDL_SetError("the rasteriser made %d x %d of a band %d x %d", surface->w, surface->h, width, rows);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace plat
