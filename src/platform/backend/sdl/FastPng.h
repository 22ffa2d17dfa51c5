#pragma once
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace plat {

// Writes a surface as a PNG file. A 32-bit ARGB surface is written at zlib's fastest level where the
// build has libpng: a full frame compresses several times faster for a somewhat larger file, the
// pixels the same. Returns why it failed, empty when the file was written.
std::string SaveFastPng(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace plat
