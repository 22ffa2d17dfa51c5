#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/core/Math.h"

namespace plat {

// Measures text for layout. The headless backend answers deterministically; the SDL backend
// measures with the packaged font. One service is installed for the process.
class FontService {
  public:
    virtual ~FontService() = default;
    // Size in canvas units of one line of UTF-8 text at the given font size.
    virtual Vec2 MeasureLine(std::string_view utf8, float fontSize) = 0;
    virtual float LineHeight(float fontSize) = 0;

    static FontService& Get();
    static void Install(std::unique_ptr<FontService> service);
};

// Decodes the UTF-8 code point at `i` and moves `i` past it; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);
// Code points drawn one em wide (CJK and other wide scripts).
bool IsWideCodePoint(char32_t cp);

// Every code point is 0.5 em wide except CJK (and other wide) code points at 1 em; lines are 1.2 em.
class FixedFontService : public FontService {
  public:
    Vec2 MeasureLine(std::string_view utf8, float fontSize) override;
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
};

}  // namespace plat
