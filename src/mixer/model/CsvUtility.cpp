#include "mixer/model/CsvUtility.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/StdCompat.h"
#include "platform/core/Utf8.h"

namespace Beatloom {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimCell(std::string_view cell) {
    while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
    while (!cell.empty() && cell.front() == '"') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == '"') cell.remove_suffix(1);
    return cell;
}

// ASCII only, and independent of the locale like the rest of the table syntax.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string CellCount(std::size_t cells) {
    return std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

std::string HexByte(char c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    return {'0', 'x', kDigits[b >> 4], kDigits[b & 0xF]};
}

// Splits at every occurrence of separator into a reused list, keeping empty pieces.
void SplitInto(std::string_view text, char separator, std::vector<std::string_view>& pieces) {
    pieces.clear();
    // A plain loop: cells are short, and a library search per cell costs more than it saves.
    const char* pieceStart = text.data();
    const char* end = text.data() + text.size();
    for (const char* at = pieceStart; at != end; ++at) {
        if (*at == separator) {
            pieces.emplace_back(pieceStart, static_cast<std::size_t>(at - pieceStart));
            pieceStart = at + 1;
        }
    }
    pieces.emplace_back(pieceStart, static_cast<std::size_t>(end - pieceStart));
}

// Walks the non-empty lines of a table, giving each line's trimmed cells padded to the header's width.
// `onHeader` gets the width once, before the first line; `onLine` gets every line, the header included.
template <typename OnHeader, typename OnLine>
void ScanTable(std::string_view text, ShortLines shortLines, OnHeader onHeader, OnLine onLine) {
    // Spreadsheet exports often start with a UTF-8 byte order mark; it is not part of the first cell.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    const auto lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<std::string_view> cells;
    std::size_t width = 0;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r') && end < text.size()) line.remove_suffix(1);
        if (line.empty()) continue;

        SplitInto(line, ',', cells);
        if (width == 0) {
            width = cells.size();
            onHeader(width, lineCount);
        }
        if (cells.size() > width || (cells.size() < width && shortLines == ShortLines::Refused)) {
            throw FormatException("line " + std::to_string(lineNumber) + " has " + CellCount(cells.size()) +
                                  ", the header " + std::to_string(width));
        }
        if (const std::size_t bad = plat::FindInvalidUtf8(line); bad != std::string_view::npos) {
            const auto cell =
                std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(bad), ',') + 1;
            throw FormatException("line " + std::to_string(lineNumber) + ", cell " + std::to_string(cell) +
                                  ": not valid UTF-8 text (byte " + HexByte(line[bad]) + ")");
        }
        for (std::string_view& cell : cells) cell = TrimCell(cell);
        cells.resize(width);  // a short line (when allowed) gets empty trailing cells
        onLine(cells, lineNumber);
    }
}

}  // namespace

ColumnCSV CsvUtility::ParseCSV(std::string_view text) {
    ColumnCSV columns;
    ScanTable(
        text, ShortLines::Padded,
        [&columns](std::size_t width, std::size_t lineCount) {
            columns.resize(width);
            for (ColumnCsvItems& column : columns) column.reserve(lineCount);
        },
        [&columns](const std::vector<std::string_view>& cells, int) {
            for (std::size_t j = 0; j < cells.size(); ++j) columns[j].emplace_back(cells[j]);
        });
    return columns;
}

void CsvUtility::ForEachRow(std::string_view text, const std::function<void(const RowCsvItems&, int)>& onRow,
                            ShortLines shortLines) {
    RowCsvItems row;  // reused: its cells keep their storage from line to line
    ScanTable(
        text, shortLines, [&row](std::size_t width, std::size_t) { row.resize(width); },
        [&](const std::vector<std::string_view>& cells, int lineNumber) {
            for (std::size_t j = 0; j < cells.size(); ++j) row[j].assign(cells[j]);
            onRow(row, lineNumber);
        });
}

bool CsvUtility::ParseBool(std::string_view cell) {
    if (EqualsIgnoreCase(cell, "true")) return true;
    if (EqualsIgnoreCase(cell, "false")) return false;
    throw FormatException("not a boolean (true or false)");
}

float CsvUtility::ParseFloat(std::string_view cell) {
    // from_chars takes a leading minus but not a plus, so the sign is read here.
    bool negative = cell.starts_with('-');
    std::string_view magnitude = (negative || cell.starts_with('+')) ? cell.substr(1) : cell;
    // A digit, or a point and a digit, must come first: this keeps out "inf", "nan" and a second sign.
    bool startsWell =
        !magnitude.empty() &&
        (IsDigit(magnitude[0]) || (magnitude[0] == '.' && magnitude.size() > 1 && IsDigit(magnitude[1])));
    float value = 0;
    if (startsWell) {
        const char* end = magnitude.data() + magnitude.size();
        auto [stop, error] = plat::FromChars(magnitude.data(), end, value);
        if (error == std::errc() && stop == end && std::isfinite(value)) return negative ? -value : value;
        if (error == std::errc::result_out_of_range) throw FormatException("number out of range");
    }
    throw FormatException("not a decimal number");
}

RowCsv ColumnCSV::ConvertToRowCSV(const ColumnCSV& columns) {
    RowCsv rows;
    if (columns.empty()) return rows;
    std::size_t rowCount = columns.front().size();
    rows.reserve(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        RowCsvItems& row = rows.emplace_back();
        row.reserve(columns.size());
        for (const ColumnCsvItems& column : columns)
            row.push_back(i < column.size() ? column[i] : std::string());
    }
    return rows;
}

void RequireCells(std::span<const std::string> cells, std::size_t needed, std::string_view rowKind) {
    if (cells.size() < needed) {
        throw FormatException(std::to_string(cells.size()) + " cells, but a " + std::string(rowKind) +
                              " row needs " + std::to_string(needed));
    }
}

}  // namespace Beatloom
