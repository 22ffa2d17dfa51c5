#include "mixer/model/MixerTables.h"

namespace Beatloom {

namespace {

template <typename Row, typename Create>
std::vector<Row> ReadRows(std::string_view text, std::string_view tableName, Create create) {
    std::vector<int> sourceLines;
    RowCsv rows;
    try {
        rows = ColumnCSV::ConvertToRowCSV(CsvUtility::ParseCSV(text, &sourceLines));
    } catch (const FormatException& e) {
        throw TableLoadError(std::string(tableName) + " " + e.what());
    }
    std::vector<Row> result;
    result.reserve(rows.empty() ? 0 : rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        try {
            result.push_back(create(rows[i]));
        } catch (const FormatException& e) {
            throw TableLoadError(std::string(tableName) + " line " + std::to_string(sourceLines[i]) + ": " +
                                 e.what());
        }
    }
    return result;
}

}  // namespace

std::vector<RhythmTheme> ReadThemeTable(std::string_view text, std::string_view tableName) {
    return ReadRows<RhythmTheme>(text, tableName,
                                 [](const RowCsvItems& row) { return RhythmTheme::CreateFromCSV(row); });
}

std::vector<RoleInfo> ReadRoleTable(std::string_view text, std::string_view tableName) {
    return ReadRows<RoleInfo>(text, tableName, [](const RowCsvItems& row) { return RoleInfo::CreateFromCSV(row); });
}

void RoleInfoIndex::Build(const std::vector<RoleInfo>& rows) {
    variants_.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Variant& variant = variants_[rows[i].Theme()];
        variant.rows.push_back(i);
        variant.byName.try_emplace(rows[i].Name(), i);  // keeps the first row of a repeated name
    }
}

const std::vector<std::size_t>& RoleInfoIndex::RowsOf(std::string_view variant) const {
    static const std::vector<std::size_t> kNone;
    auto found = variants_.find(variant);
    return found == variants_.end() ? kNone : found->second.rows;
}

std::size_t RoleInfoIndex::Find(std::string_view variant, std::string_view name) const {
    auto found = variants_.find(variant);
    if (found == variants_.end()) return npos;
    auto row = found->second.byName.find(name);
    return row == found->second.byName.end() ? npos : row->second;
}

}  // namespace Beatloom
