#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mixer/model/RhythmTheme.h"
#include "mixer/model/RoleInfo.h"

namespace Beatloom {

// A packaged table that cannot be read. The message names the table, the line and, for a bad cell,
// the cell: "Themes/role line 5: cell 9 (Scale) "1-2-3": Invalid format for Vector2".
class TableLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every row after the header line, in table order; a bad line throws TableLoadError.
std::vector<RhythmTheme> ReadThemeTable(std::string_view text, std::string_view tableName);
std::vector<RoleInfo> ReadRoleTable(std::string_view text, std::string_view tableName);

// Finds role rows by variant and name without scanning the table. Where one variant names a role
// twice, the row higher in the table wins. It refers to the rows it was built from by position, so
// it must be rebuilt whenever they change.
class RoleInfoIndex {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void Build(const std::vector<RoleInfo>& rows);
    // Positions of the variant's rows, in table order; empty for an unknown variant.
    const std::vector<std::size_t>& RowsOf(std::string_view variant) const;
    // Position of the first row of the variant with the name, or npos. `rows` are those of Build.
    std::size_t Find(const std::vector<RoleInfo>& rows, std::string_view variant,
                     std::string_view name) const;

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    static std::size_t SlotHash(std::string_view variant, std::string_view name);

    // Open addressing over row positions: one allocation, no nodes. kEmpty marks a free slot.
    static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
    std::vector<std::uint32_t> slots_;
    std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> variantRows_;
};

}  // namespace Beatloom
