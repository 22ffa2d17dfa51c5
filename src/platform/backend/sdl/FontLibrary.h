#pragma once
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "platform/ui/FontService.h"

namespace plat {

// The packaged CJK font opened at the pixel sizes asked for. A missing or unreadable font is reported
// once, naming the file; text is then not drawn and measuring falls back to fixed widths.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font beside the packaged resources, else the one found when the build was configured.
    static std::filesystem::path LocateFontFile();

    bool Available() const { return available_; }
    const std::filesystem::path& File() const { return file_; }
    // Null when the font is unavailable. Sizes are whole pixels, at least 1.
    TTF_Font* AtPixels(int pixels);

  private:
    // The font file mapped into memory once, for every size: opened from its path, each size would
    // read the file again through a stream of small seeks and reads. Null where it cannot be mapped.
    struct MappedFile {
        explicit MappedFile(const std::filesystem::path& file);
        ~MappedFile();
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;
        const void* data = nullptr;
        std::size_t size = 0;
    };

    std::filesystem::path file_;
    std::unique_ptr<MappedFile> mapped_;
    bool available_ = false;
    bool ttfStarted_ = false;
    std::map<int, TTF_Font*> fonts_;
};

// Measures with the font itself so labels are laid out as they are drawn. Widths are taken at a
// reference size and scaled, so layout does not depend on the window's size.
class TtfFontService : public FontService {
  public:
    explicit TtfFontService(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}
    Vec2 MeasureLine(std::string_view utf8, float fontSize) override;
    float LineHeight(float fontSize) override;

  private:
    static constexpr int kReferencePixels = 64;
    std::shared_ptr<FontLibrary> fonts_;
    FixedFontService fallback_;
};

}  // namespace plat
