#include "mixer/model/RhythmTheme.h"

#include <string>

#include "platform/audio/AudioClip.h"

namespace Beatloom {

namespace {

// A loop length the clock can count in output samples: no longer than a sound may last (a huge one
// overflowed the sample count). 0 or less is the free-running clock, a zero on every frame.
float ParseRhythmGap(std::string_view cell) {
    const float gap = CsvUtility::ParseFloat(cell);
    if (gap > float(plat::AudioClip::kMaxSeconds))
        throw FormatException("a loop length must be at most " +
                              std::to_string(plat::AudioClip::kMaxSeconds) + " seconds");
    return gap;
}

}  // namespace

RhythmTheme RhythmTheme::CreateFromCSV(const RowCsvItems& cells) {
    RequireCells(cells, kCellCount, "theme");
    RhythmTheme theme;
    theme.ID = cells[0];
    theme.Name = cells[1];
    theme.IsHide = ParseCell(cells, 2, "IsHide", CsvUtility::ParseBool);
    theme.Light = cells[3];
    theme.Dark = cells[4];
    theme.RoleScale = ParseCell(cells, 5, "RoleScale", ParseVector2);
    theme.RoleOffset = ParseCell(cells, 6, "RoleOffset", ParseVector2);
    theme.LightRhythmGap = ParseCell(cells, 7, "LightRhythmGap", ParseRhythmGap);
    theme.DarkRhythmGap = ParseCell(cells, 8, "DarkRhythmGap", ParseRhythmGap);
    theme.LightPanelColor = ParseColor(cells[9]);
    theme.DarkPanelColor = ParseColor(cells[10]);
    return theme;
}

plat::Color RhythmTheme::ParseColor(std::string_view cell) {
    return cell == "Black" ? plat::Color::Black() : plat::Color::White();
}

plat::Vec2 RhythmTheme::ParseVector2(std::string_view cell) {
    std::size_t cut = cell.find('-');
    if (cut == std::string_view::npos) throw FormatException("a vector needs two numbers joined by '-'");
    std::string_view y = cell.substr(cut + 1);
    return {CsvUtility::ParseFloat(cell.substr(0, cut)), CsvUtility::ParseFloat(y.substr(0, y.find('-')))};
}

}  // namespace Beatloom
