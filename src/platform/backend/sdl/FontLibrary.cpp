#include "platform/backend/sdl/FontLibrary.h"

#include <string>

#include "platform/core/Log.h"

namespace plat {

std::filesystem::path FontLibrary::LocateFontFile() {
    return DOORBEAT_CJK_FONT;
}

FontLibrary::FontLibrary() : file_(LocateFontFile()) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    // Opening once up front reports a missing or broken file at start-up rather than at the first label.
    TTF_Font* probe = AtPixels(32);
    available_ = probe != nullptr;
}

FontLibrary::~FontLibrary() {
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
    if (!fonts_.empty() && !available_) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixels, 0);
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
