/*
 * Turns one row of the role table into a RoleInfo, reading cells by fixed position. The cell count
 * is checked before anything is indexed, and text that does not parse ends the build with an
 * exception, so no half-filled role is returned.
 */
#include "mixer/model/RoleInfo.h"

#include <algorithm>
#include <array>

namespace Beatloom {

RoleInfo RoleInfo::CreateFromCSV(const std::vector<std::string>& cells) {
    return CreateFromCSV(std::span<const std::string>(cells));
}

RoleInfo RoleInfo::CreateFromCSV(std::span<const std::string> cells) {
    RequireCells(cells, kCellCount, "role");
    RoleInfo role;
    role.SetTheme(cells[0]);
    role.SetName(cells[1]);
    role.SetSpritePath(cells[2]);
    role.SetASoundPath(cells[3]);
    // Cell 4 is a free note for the table's authors.
    role.SetIsLocked(ParseCell(cells, 5, "IsLocked", CsvUtility::ParseBool));
    role.SetHasAnim(ParseCell(cells, 6, "HasAnim", CsvUtility::ParseBool));
    role.SetCommand(cells[7]);
    role.SetScale(ParseCell(cells, 8, "Scale", ParseVector2));
    role.SetOffset(ParseCell(cells, 9, "Offset", ParseVector2));
    role.SetIsReward(ParseCell(cells, 10, "IsReward", CsvUtility::ParseBool));
    role.SetIsNativeImg(ParseCell(cells, 11, "IsNativeImg", CsvUtility::ParseBool));
    role.SetFrameInterval(ParseCell(cells, 12, "FrameInterval", CsvUtility::ParseFloat));
    return role;
}

// Since '-' is purely a separator, a sign is lost: "-3-4" gives (3, 4), as does "3--4". "1-2-3"
// throws at the third piece and "5" throws for having one.
plat::Vec2 RoleInfo::ParseVector2(std::string_view cell) {
    std::array<std::string_view, 2> pieces;
    std::size_t count = 0;
    while (!cell.empty()) {
        std::size_t cut = std::min(cell.find('-'), cell.size());
        if (cut > 0) {
            if (count == pieces.size()) throw FormatException("Invalid format for Vector2");
            pieces[count++] = cell.substr(0, cut);
        }
        // Without a further '-', cut equals the size, and cut + 1 would step past the end; the min
        // empties the view and ends the loop.
        cell.remove_prefix(std::min(cut + 1, cell.size()));
    }
    if (count != 2) throw FormatException("Invalid format for Vector2");
    return {CsvUtility::ParseFloat(pieces[0]), CsvUtility::ParseFloat(pieces[1])};
}

}  // namespace Beatloom
