#pragma once
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Beatloom {

// A table text, line or cell that does not follow its syntax. The message says what was wrong;
// loaders add the table name and line in front.
class FormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cells of one column, top line first.
class ColumnCsvItems : public std::vector<std::string> {
  public:
    using std::vector<std::string>::vector;
};

// The cells of one row, leftmost first.
class RowCsvItems : public std::vector<std::string> {
  public:
    using std::vector<std::string>::vector;
};

// All rows, top line first; row 0 is the header line.
class RowCsv : public std::vector<RowCsvItems> {
  public:
    using std::vector<RowCsvItems>::vector;
};

// All columns, leftmost first.
class ColumnCSV : public std::vector<ColumnCsvItems> {
  public:
    using std::vector<ColumnCsvItems>::vector;

    static RowCsv ConvertToRowCSV(const ColumnCSV& columns);
};

// What a line with fewer cells than the header line means.
enum class ShortLines {
    Padded,   // its missing trailing cells read as empty
    Refused,  // a missing column: the line is an error, since every later cell may have moved
};

class CsvUtility {
  public:
    // Cuts a table text into columns. Lines end at "\n" or "\r\n"; empty lines are dropped; cells are
    // separated by every comma (no quoting) and trimmed of blanks, then of quotation marks. The header
    // line sets the column count: a shorter line gets empty trailing cells; a wider line throws
    // FormatException naming its line, and so does a line that is not UTF-8 text (naming the cell too).
    static ColumnCSV ParseCSV(std::string_view text);
    // The rows of ColumnCSV::ConvertToRowCSV(ParseCSV(text)) one at a time, the header row first, each
    // with its 1-based text line, without keeping the table: the loaders read thousands of rows so.
    static void ForEachRow(std::string_view text, const std::function<void(const RowCsvItems&, int)>& onRow,
                           ShortLines shortLines = ShortLines::Padded);

    // Cell syntaxes shared by the table rows; both throw FormatException.
    // "true"/"false" in any letter case.
    static bool ParseBool(std::string_view cell);
    // Optional sign, digits with an optional decimal point and exponent, always with '.' as the
    // decimal point whatever the locale.
    static float ParseFloat(std::string_view cell);
};

// Reads the cell at a position of a row by a parser, turning a failure into a FormatException that
// names the cell (1-based, as a spreadsheet counts) and its field.
template <typename Parse>
auto ParseCell(std::span<const std::string> cells, std::size_t index, std::string_view field, Parse parse) {
    try {
        return parse(cells[index]);
    } catch (const FormatException& e) {
        throw FormatException("cell " + std::to_string(index + 1) + " (" + std::string(field) + ") \"" +
                              cells[index] + "\": " + e.what());
    }
}

// Throws unless a row holds at least the cells its layout reads.
void RequireCells(std::span<const std::string> cells, std::size_t needed, std::string_view rowKind);

}  // namespace Beatloom
