#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace plat {

// A picture known by its file and native size; pixels are decoded later by whoever draws it.
struct Sprite {
    std::string name;  // the file's stem
    std::filesystem::path file;
    int width = 0;
    int height = 0;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Reads the native size from the file's header (PNG IHDR, SVG root width/height or viewBox) without
// decoding pixels. Logs an error naming the file and returns null when the file is unreadable or corrupt.
SpritePtr ReadSpriteHeader(const std::filesystem::path& file);

}  // namespace plat
