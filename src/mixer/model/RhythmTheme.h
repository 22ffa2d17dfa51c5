#pragma once
#include <string>
#include <string_view>

#include "mixer/model/CsvUtility.h"
#include "platform/core/Math.h"

namespace Beatloom {

// One row of the theme table: a theme with its Light and Dark variants.
struct RhythmTheme {
    std::string ID;
    std::string Name;
    bool IsHide = false;
    // Variant names: the folders under "Themes/" and the keys by which role rows name the variant.
    std::string Light;
    std::string Dark;
    plat::Vec2 RoleScale;
    plat::Vec2 RoleOffset;
    float LightRhythmGap = 0;
    float DarkRhythmGap = 0;
    plat::Color LightPanelColor;
    plat::Color DarkPanelColor;

    static constexpr std::size_t kCellCount = 11;

    // Builds a theme from its table row; throws FormatException naming the bad cell.
    static RhythmTheme CreateFromCSV(const RowCsvItems& cells);
    // Exactly "Black" is opaque black; every other text is opaque white.
    static plat::Color ParseColor(std::string_view cell);
    // "x-y": pieces cut at every '-', empty ones kept; pieces after the second are ignored.
    static plat::Vec2 ParseVector2(std::string_view cell);
};

}  // namespace Beatloom
