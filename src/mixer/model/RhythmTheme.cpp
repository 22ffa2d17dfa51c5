#include "mixer/model/RhythmTheme.h"

namespace Beatloom {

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
    theme.LightRhythmGap = ParseCell(cells, 7, "LightRhythmGap", CsvUtility::ParseFloat);
    theme.DarkRhythmGap = ParseCell(cells, 8, "DarkRhythmGap", CsvUtility::ParseFloat);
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
