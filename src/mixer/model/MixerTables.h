#pragma once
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
// twice, the row higher in the table wins.
class RoleInfoIndex {
public:
    void Build(const std::vector<RoleInfo>& rows);
    // Positions in the table of the variant's rows, in table order; empty for an unknown variant.
    const std::vector<std::size_t>& RowsOf(std::string_view variant) const;
    // Position of the first row of the variant with the name, or npos.
    std::size_t Find(std::string_view variant, std::string_view name) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    template <typename Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    struct Variant {
        std::vector<std::size_t> rows;
        TextMap<std::size_t> byName;
    };
    TextMap<Variant> variants_;
};

}  // namespace Beatloom
