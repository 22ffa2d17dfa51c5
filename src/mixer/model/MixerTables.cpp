/*
 * Turns table texts into typed rows and indexes the role rows by variant and name. Both readers
 * share one template that skips the header, builds a row from each later line and turns format
 * failures into table errors. The index keeps two structures over row positions: a list per
 * variant for walking in table order, and a hash table for finding one role. Neither owns rows, so
 * a lookup must be given the same rows as the build.
 */
#include "mixer/model/MixerTables.h"

#include <algorithm>
#include <utility>

namespace Beatloom {

namespace {

template <typename Row, typename Create>
std::vector<Row> ReadRows(std::string_view text, std::string_view tableName, Create create) {
    std::vector<Row> result;
    // Line breaks are never fewer than data rows, because the header is not stored: a header and
    // three rows without a final break hold three. Empty lines only make the reservation larger.
    result.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    bool header = true;
    try {
        CsvUtility::ForEachRow(
            text,
            [&](const RowCsvItems& row, int lineNumber) {
                // The first call gets true and leaves false behind, so just the header row is
                // skipped.
                if (std::exchange(header, false)) return;
                try {
                    result.push_back(create(row));
                } catch (const FormatException& e) {
                    // TableLoadError does not derive from FormatException, so the outer handler
                    // lets it pass and the table name is not added twice.
                    throw TableLoadError(std::string(tableName) + " line " + std::to_string(lineNumber) +
                                         ": " + e.what());
                }
            },
            ShortLines::Refused);
    } catch (const FormatException& e) {
        // The reader's own failures (a line wider or narrower than the header, bytes that are not
        // UTF-8) name their line already.
        throw TableLoadError(std::string(tableName) + " " + e.what());
    }
    return result;
}

}  // namespace

std::vector<RhythmTheme> ReadThemeTable(std::string_view text, std::string_view tableName) {
    return ReadRows<RhythmTheme>(text, tableName,
                                 [](const RowCsvItems& row) { return RhythmTheme::CreateFromCSV(row); });
}

std::vector<RoleInfo> ReadRoleTable(std::string_view text, std::string_view tableName) {
    return ReadRows<RoleInfo>(text, tableName,
                              [](const RowCsvItems& row) { return RoleInfo::CreateFromCSV(row); });
}

std::size_t RoleInfoIndex::SlotHash(std::string_view variant, std::string_view name) {
    std::size_t h = std::hash<std::string_view>()(variant);
    // The variant's hash is shifted into the mix, so swapping variant and name generally leads to
    // a different slot.
    return h ^ (std::hash<std::string_view>()(name) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

void RoleInfoIndex::Build(const std::vector<RoleInfo>& rows) {
    variantRows_.clear();
    // Twice as many slots as rows, rounded up to a power of two: 20 rows need 40, so 16 grows to
    // 64. The free slots guarantee that every probe ends, and the power of two lets the mask stand
    // in for a modulo.
    std::size_t capacity = 16;
    while (capacity < rows.size() * 2) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RoleInfo& row = rows[i];
        auto variant = variantRows_.find(std::string_view(row.Theme()));
        if (variant == variantRows_.end())
            variant = variantRows_.emplace(row.Theme(), std::vector<std::size_t>()).first;
        // A repeated name is still listed here; only the hash table drops later duplicates.
        variant->second.push_back(i);
        for (std::size_t slot = SlotHash(row.Theme(), row.Name()) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == kEmpty) {
                slots_[slot] = static_cast<std::uint32_t>(i);
                break;
            }
            const RoleInfo& taken = rows[slots_[slot]];
            if (taken.Theme() == row.Theme() && taken.Name() == row.Name()) break;  // the first row stays
        }
    }
}

const std::vector<std::size_t>& RoleInfoIndex::RowsOf(std::string_view variant) const {
    static const std::vector<std::size_t> kNone;
    auto found = variantRows_.find(variant);
    return found == variantRows_.end() ? kNone : found->second;
}

std::size_t RoleInfoIndex::Find(const std::vector<RoleInfo>& rows, std::string_view variant,
                                std::string_view name) const {
    // Before the first build there are no slots, and the mask would wrap around.
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    // A free slot ends the search, which holds because entries are never removed singly.
    for (std::size_t slot = SlotHash(variant, name) & mask; slots_[slot] != kEmpty;
         slot = (slot + 1) & mask) {
        const RoleInfo& row = rows[slots_[slot]];
        if (row.Theme() == variant && row.Name() == name) return slots_[slot];
    }
    return npos;
}

}  // namespace Beatloom
