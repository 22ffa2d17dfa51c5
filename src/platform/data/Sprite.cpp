/*
 * Finds a picture's width and height from its file while leaving the pixels undecoded.
 * ReadSpriteHeader picks the branch by extension: the PNG one checks fixed byte positions, the SVG
 * one scans the root tag's attributes and turns its lengths or viewBox into whole pixels. The
 * parsers pass failure up as nullopt with a reason in `error`, and the log line is written in one
 * place at the top. The SVG steps work on views into the file's bytes, so those bytes must outlive
 * them.
 */
#include "platform/data/Sprite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/StdCompat.h"
#include "platform/data/FileUtil.h"

namespace plat {

namespace {

struct PixelSize {
    int width;
    int height;
};

// Sizes past this are certainly a corrupt header, not a picture we could ever draw.
constexpr double kMaxSide = 1 << 24;

// Four bytes must exist from `at` on. The cast to unsigned char stops bytes from 0x80 up from
// being sign-extended over the higher bits; 00 00 01 00 gives 256.
uint32_t ReadBigEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<PixelSize> ParsePngSize(std::string_view bytes, std::string& error) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature) {
        error = "not a PNG file (bad signature)";
        return std::nullopt;
    }
    // IHDR data is 13 bytes long by the format. The length check above already covers the reads
    // here and below, which end at byte 23.
    if (ReadBigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") {
        error = "bad PNG header (the first chunk is not IHDR)";
        return std::nullopt;
    }
    uint32_t width = ReadBigEndian32(bytes, 16);
    uint32_t height = ReadBigEndian32(bytes, 20);
    // Checked before the casts below, since a raw value can reach 4294967295, which int cannot
    // hold.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = "bad PNG header (size " + std::to_string(width) + "x" + std::to_string(height) + ")";
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Reads one number from the front of `text` and drops it.
std::optional<double> TakeNumber(std::string_view& text) {
    double value = 0;
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    // On failure `text` is left as it was. Refusing infinity and NaN keeps them out of the
    // comparisons and the rounding done later.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// A length in user units: a plain number or one in px. Other units (%, mm, em) are not a pixel size.
std::optional<double> ParseSvgLength(std::string_view text) {
    text = Trim(text);
    std::optional<double> value = TakeNumber(text);
    if (!value || *value <= 0) return std::nullopt;
    text = Trim(text);
    // TakeNumber leaves what follows the number: "12 px" leaves "px" and passes, while "50%"
    // leaves "%" and is refused, which sends the caller to the viewBox.
    if (!text.empty() && text != "px") return std::nullopt;
    return value;
}

struct BoxSize {
    double width;
    double height;
};

// viewBox is "min-x min-y width height", separated by spaces and/or commas.
std::optional<BoxSize> ParseViewBox(std::string_view text) {
    double numbers[4];
    // "0 0 200,100" gives width 200 and height 100. Fewer than four numbers fail inside the loop,
    // and a fifth is left over and fails the check after it.
    for (double& number : numbers) {
        while (!text.empty() && (IsSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
        std::optional<double> value = TakeNumber(text);
        if (!value) return std::nullopt;
        number = *value;
    }
    if (!Trim(text).empty() || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return BoxSize{numbers[2], numbers[3]};
}

struct SvgRoot {
    std::optional<std::string_view> width, height, viewBox;
};

// Finds the root element past the prolog, comments and doctype, and collects its size attributes.
std::optional<SvgRoot> ParseSvgRoot(std::string_view text, std::string& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto skipPast = [&](std::string_view terminator) {
        size_t at = text.find(terminator);
        // A missing terminator uses up the rest of the text, so the loop ends and "no root
        // element" is reported.
        text.remove_prefix(at == std::string_view::npos ? text.size() : at + terminator.size());
    };
    for (;;) {
        text = Trim(text);
        if (text.substr(0, 2) == "<?") {
            skipPast("?>");
        } else if (text.substr(0, 4) == "<!--") {
            skipPast("-->");
        } else if (text.substr(0, 2) == "<!") {
            // A doctype may carry an internal subset in brackets, which can hold '>'.
            size_t bracket = text.find('['), close = text.find('>');
            // A '[' found after the first '>' belongs to later content, so it must not be taken
            // for this doctype's subset.
            if (bracket != std::string_view::npos && bracket < close) {
                text.remove_prefix(bracket);
                skipPast("]");
            }
            skipPast(">");
        } else {
            break;
        }
    }
    if (text.empty() || text.front() != '<') {
        error = "no root element";
        return std::nullopt;
    }
    text.remove_prefix(1);
    size_t nameEnd = 0;
    while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/')
        ++nameEnd;
    std::string_view name = text.substr(0, nameEnd);
    // A namespace prefix is ignored, so "svg:svg" counts as svg; the error below still shows the
    // full name.
    if (size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name != "svg") {
        error = "the root element is <" + std::string(text.substr(0, nameEnd)) + ">, not <svg>";
        return std::nullopt;
    }
    text.remove_prefix(nameEnd);
    SvgRoot root;
    for (;;) {
        text = Trim(text);
        if (text.empty()) {
            error = "the <svg> start tag is not closed";
            return std::nullopt;
        }
        // Tested only between attributes, so a '/' or '>' inside a quoted value does not end the
        // tag.
        if (text.front() == '>' || text.front() == '/') return root;
        size_t eq = text.find('=');
        if (eq == std::string_view::npos) {
            error = "malformed attribute in the <svg> start tag";
            return std::nullopt;
        }
        std::string_view attribute = Trim(text.substr(0, eq));
        text = Trim(text.substr(eq + 1));
        if (text.empty() || (text.front() != '"' && text.front() != '\'')) {
            error = "unquoted value of attribute " + std::string(attribute);
            return std::nullopt;
        }
        // The value ends at the same quote character that opened it, so the other kind may appear
        // inside.
        size_t close = text.find(text.front(), 1);
        if (close == std::string_view::npos) {
            error = "unterminated value of attribute " + std::string(attribute);
            return std::nullopt;
        }
        std::string_view value = text.substr(1, close - 1);
        text.remove_prefix(close + 1);
        if (attribute == "width") root.width = value;
        if (attribute == "height") root.height = value;
        if (attribute == "viewBox") root.viewBox = value;
    }
}

std::optional<PixelSize> SvgPixelSize(double width, double height, std::string& error) {
    if (width > kMaxSide || height > kMaxSide) {
        error = "the size is too large";
        return std::nullopt;
    }
    // A side is at least 1: 0.3 rounds to 0 and becomes 1, while 24.5 becomes 25. The limit
    // checked above keeps the result within int.
    auto round = [](double side) { return std::max(1, static_cast<int>(std::lround(side))); };
    return PixelSize{round(width), round(height)};
}

std::optional<PixelSize> ParseSvgSize(std::string_view text, std::string& error) {
    std::optional<SvgRoot> root = ParseSvgRoot(text, error);
    if (!root) return std::nullopt;
    // Plain doubles with flags: GCC's -O3 flow analysis misreads optional<double> here.
    std::optional<double> parsedWidth = root->width ? ParseSvgLength(*root->width) : std::nullopt;
    std::optional<double> parsedHeight = root->height ? ParseSvgLength(*root->height) : std::nullopt;
    const bool hasWidth = parsedWidth.has_value(), hasHeight = parsedHeight.has_value();
    const double width = parsedWidth.value_or(0), height = parsedHeight.value_or(0);
    // A usable pair wins over the viewBox. An unusable length such as "100%" counts as absent
    // here.
    if (hasWidth && hasHeight) return SvgPixelSize(width, height, error);
    std::optional<BoxSize> box = root->viewBox ? ParseViewBox(*root->viewBox) : std::nullopt;
    if (!box) {
        error = "no usable width/height (plain numbers or px) and no valid viewBox";
        return std::nullopt;
    }
    // With a viewBox of 200 by 100 and only width 50 given, the height becomes 50 * 100 / 200 =
    // 25. The other side is worked out before the given one replaces the box's, as the ratio needs
    // the old value. With both sides given the function has already returned, so at most one of
    // these steps runs.
    double boxWidth = box->width, boxHeight = box->height;
    // One given side scales the other by the viewBox's aspect, as renderers do.
    if (hasWidth) boxHeight = width * boxHeight / boxWidth, boxWidth = width;
    if (hasHeight) boxWidth = height * boxWidth / boxHeight, boxHeight = height;
    return SvgPixelSize(boxWidth, boxHeight, error);
}

}  // namespace

SpritePtr ReadSpriteHeader(const std::filesystem::path& file) {
    std::string error;
    // The match is exact: a file with another extension, ".SVG" included, is read as a PNG.
    const bool svg = file.extension() == ".svg";
    // A PNG's size sits in its first 24 bytes; an SVG's root tag may follow a long prolog.
    std::optional<std::string> bytes = ReadFileBytes(file, error, svg ? kNoLimit : 24);
    std::optional<PixelSize> size;
    // When the read failed, `size` stays empty and `error` holds the read's reason, so one check
    // below covers both failures.
    if (bytes) size = svg ? ParseSvgSize(*bytes, error) : ParsePngSize(*bytes, error);
    if (!size) {
        Log::Error("Cannot read the picture " + file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<const Sprite>(Sprite{file.stem().string(), file, size->width, size->height});
}

}  // namespace plat
