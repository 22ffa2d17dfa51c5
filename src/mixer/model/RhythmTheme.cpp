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
    std::vector<std::string_view> pieces = CsvUtility::Split(cell, '-');
    if (pieces.size() < 2) throw FormatException("a vector needs two numbers joined by '-'");
    return {CsvUtility::ParseFloat(pieces[0]), CsvUtility::ParseFloat(pieces[1])};
}

}  // namespace Beatloom
