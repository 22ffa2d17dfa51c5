/*
 * Opens one font file at each pixel size asked for, keeps the handles until the library is
 * destroyed, and measures text through them. The file is mapped once and shared by all sizes, or
 * opened by its path when there is no mapping. Fonts read the mapping while in use, so it must
 * outlive them. The measuring service works at one reference size and scales the result, using its
 * fallback when there is no font.
 */
#include "platform/backend/sdl/FontLibrary.h"

#include <climits>
#include <string>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"

namespace plat {

// In a browser the file already lives in memory; there it is opened by its path.
FontLibrary::MappedFile::MappedFile([[maybe_unused]] const std::filesystem::path& file) {
#ifndef __EMSCRIPTEN__
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    // An empty file cannot be mapped, and SDL_RWFromConstMem takes the size as an int.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
        void* at = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            // The mapping stays valid after the descriptor is closed.
            data = at;
            size = std::size_t(info.st_size);
        }
    }
    ::close(fd);
#endif
}

FontLibrary::MappedFile::~MappedFile() {
#ifndef __EMSCRIPTEN__
    if (data) ::munmap(const_cast<void*>(data), size);
#endif
}

std::filesystem::path FontLibrary::LocateFontFile() {
    return DOORBEAT_CJK_FONT;
}

FontLibrary::FontLibrary() : file_(LocateFontFile()), mapped_(std::make_unique<MappedFile>(file_)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
        return;
    }
    // Set before the probe, since AtPixels returns null until then.
    ttfStarted_ = true;
    // Opening once up front reports a missing or broken file at start-up rather than at the first label.
    TTF_Font* probe = AtPixels(32);
    available_ = probe != nullptr;
}

FontLibrary::~FontLibrary() {
    // Fonts close before TTF_Quit, and mapped_ is released only after this body has run.
    for (auto& [pixels, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* FontLibrary::AtPixels(int pixels) {
    if (!ttfStarted_) return nullptr;
    if (pixels < 1) pixels = 1;
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    // After a failed probe the map holds a null entry, so other sizes give up here without trying
    // the file again. The probe itself passes because the map is still empty.
    if (!fonts_.empty() && !available_) return nullptr;
    TTF_Font* font = mapped_->data ? TTF_OpenFontIndexRW(
                                         SDL_RWFromConstMem(mapped_->data, int(mapped_->size)), 1, pixels, 0)
                                   : TTF_OpenFontIndex(file_.c_str(), pixels, 0);
    if (!font && fonts_.empty()) {
        Log::Error("Font '" + file_.string() + "' cannot be read (" + TTF_GetError() +
                   "); text is not drawn");
    }
    fonts_.emplace(pixels, font);
    return font;
}

Vec2 TtfFontService::MeasureLine(std::string_view utf8, float fontSize) {
    TTF_Font* font = fonts_->AtPixels(kReferencePixels);
    int w = 0;
    int h = 0;
    if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0) {
        return fallback_.MeasureLine(utf8, fontSize);
    }
    const float scale = fontSize / kReferencePixels;
    return {w * scale, LineHeight(fontSize)};
}

float TtfFontService::LineHeight(float fontSize) {
    TTF_Font* font = fonts_->AtPixels(kReferencePixels);
    if (!font) return fallback_.LineHeight(fontSize);
    return TTF_FontLineSkip(font) * fontSize / kReferencePixels;
}

}  // namespace plat
