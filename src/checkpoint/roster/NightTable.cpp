/*
 * Reads the challenge nights from comma-separated text and checks them strictly, so that a caller
 * gets either a complete set or an error text. LoadNights fetches the packaged text and hands it
 * to ParseNights, which walks it line by line, requires the header first and files each night
 * under its level. The lines may come in any order, because gaps are looked for only after the
 * last one.
 */
#include "checkpoint/roster/NightTable.h"

#include <array>
#include <charconv>

#include "platform/data/Resources.h"

namespace {

// The order here is the cell order: ParseNights reads cells 0 to 3 by number, and the required
// header is built from this list, so a new column needs changes in both.
constexpr std::array<std::string_view, 4> kColumns = {"level", "doubles", "claimsToday", "note"};
// A note is read on a small wall card at phone size.
constexpr std::size_t kMaxNoteCharacters = 60;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a Chinese character of
// three bytes counts as one.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Keeps empty cells, so "1,day,0," gives four cells with the last one empty. The cells are views
// into the line and must not outlive its text.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
        cells.push_back(line.substr(start, comma - start));
    cells.push_back(line.substr(start));
    return cells;
}

// Accepts a cell only if the number fills it: "3x", " 3", "+3" and values too big for an int all
// fail. `out` is written only on success.
bool WholeIn(std::string_view cell, int least, int most, int& out) {
    int value = 0;
    const auto [end, fault] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (fault != std::errc{} || end != cell.data() + cell.size() || value < least || value > most)
        return false;
    out = value;
    return true;
}

std::string HeaderText() {
    std::string header;
    for (std::string_view column : kColumns) {
        if (!header.empty()) header += ',';
        header += column;
    }
    return header;
}

}  // namespace

NightTable ParseNights(std::string_view text, std::string_view file, int levels) {
    NightTable table;
    const std::string name(file);
    // A byte order mark left in place would make the header comparison fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Holds the line each level was found on. Line numbers start at 1, so 0 means not seen yet,
    // which serves both the duplicate check and the final search for gaps.
    std::vector<int> lineOfLevel(static_cast<std::size_t>(std::max(levels, 0)), 0);
    std::vector<Night> byLevel(lineOfLevel.size());
    bool headerSeen = false;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        table.error = name + " line " + std::to_string(lineNumber) + ": " + why;
        table.nights.clear();
        return table;
    };
    // The `<=` lets empty text and the piece after a final newline through as one empty line,
    // which is skipped. After the last line `at` becomes size + 1 and ends the loop.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        const std::vector<std::string_view> cells = SplitCells(line);
        if (!headerSeen) {
            if (line != HeaderText()) return fail("the header must read \"" + HeaderText() + "\"");
            headerSeen = true;
            continue;
        }
        if (cells.size() != kColumns.size()) {
            return fail(std::to_string(kColumns.size()) + " cells expected (" + HeaderText() + "), found " +
                        std::to_string(cells.size()) + " (a note is written without ASCII commas)");
        }
        Night night;
        // This range check also keeps the `level - 1` indexing below inside both vectors.
        if (!WholeIn(cells[0], 1, levels, night.level))
            return fail("\"level\" must be a whole number from 1 to " + std::to_string(levels));
        if (const int earlier = lineOfLevel[night.level - 1]; earlier != 0) {
            return fail("\"level\" " + std::to_string(night.level) + " is already given on line " +
                        std::to_string(earlier));
        }
        if (cells[1] == "day") {
            night.doubles = Night::Doubles::Day;
        } else if (cells[1] == "night") {
            night.doubles = Night::Doubles::Subtle;
        } else if (cells[1] == "all") {
            night.doubles = Night::Doubles::All;
        } else {
            return fail("\"doubles\" must be day, night or all");
        }
        if (!WholeIn(cells[2], 0, 10, night.claimsToday))
            return fail("\"claimsToday\" must be a whole number from 0 to 10 (tenths)");
        if (cells[3].empty() || Characters(cells[3]) > kMaxNoteCharacters)
            return fail("\"note\" must be a text of 1 to " + std::to_string(kMaxNoteCharacters) +
                        " characters");
        night.note = std::string(cells[3]);
        lineOfLevel[night.level - 1] = lineNumber;
        byLevel[night.level - 1] = std::move(night);
    }
    if (!headerSeen) {
        table.error = name + ": the header \"" + HeaderText() + "\" is missing";
        return table;
    }
    for (std::size_t k = 0; k < lineOfLevel.size(); ++k) {
        if (lineOfLevel[k] == 0) {
            table.error = name + ": level " + std::to_string(k + 1) + " has no line (every level from 1 to " +
                          std::to_string(levels) + " needs one)";
            return table;
        }
    }
    table.nights = std::move(byLevel);
    return table;
}

NightTable LoadNights(std::string_view resourcePath, int levels) {
    const std::string shown = std::string(resourcePath) + ".csv";
    NightTable table;
    auto text = plat::Resources::Get().ReadPackaged(resourcePath, ".csv", table.error);
    if (!text) return table;
    return ParseNights(*text, shown, levels);
}
