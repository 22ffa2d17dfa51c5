/*
 * Holds the process's font service, a fixed-width one until Install replaces it, and decodes UTF-8
 * for measuring. FixedFontService walks a line with NextCodePoint and asks IsWideCodePoint for
 * each width.
 */
#include "platform/ui/FontService.h"

namespace plat {

namespace {
std::unique_ptr<FontService>& Installed() {
    static std::unique_ptr<FontService> service = std::make_unique<FixedFontService>();
    return service;
}
}  // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A stray or cut-off sequence consumes one byte, so a caller's loop always advances. `i` must
    // be inside the text.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

bool IsWideCodePoint(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
}

FontService& FontService::Get() {
    return *Installed();
}

void FontService::Install(std::unique_ptr<FontService> service) {
    Installed() = std::move(service);
}

Vec2 FixedFontService::MeasureLine(std::string_view utf8, float fontSize) {
    float width = 0;
    // NextCodePoint moves `i`. At size 10, "a" followed by U+4E2D measures 5 + 10 = 15.
    for (std::size_t i = 0; i < utf8.size();)
        width += IsWideCodePoint(NextCodePoint(utf8, i)) ? fontSize : fontSize * 0.5f;
    return {width, LineHeight(fontSize)};
}

}  // namespace plat
