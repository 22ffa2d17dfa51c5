/*
 * Checks the table readers from raw text up to typed rows: splitting and trimming of CSV text, the
 * number, boolean, colour and vector parsers, and the theme and role rows built from them. Several
 * tests go through Rows, which chains the column reader with its conversion to rows, so both steps
 * are exercised together. Failures are compared either as a FormatException or, through FailureOf,
 * as exact message text, so rewording a message means changing the expectations here. The tests
 * share no state, but the locale test switches the numeric locale of the whole process and puts it
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "mixer/model/CsvUtility.h"
#include "mixer/model/RhythmTheme.h"
#include "mixer/model/RoleInfo.h"

namespace Beatloom {
namespace {

// The parser yields one list per column with the header cell first; the conversion turns that into
// one list per line. In the result index 0 is therefore the header and index 1 the first data row.
RowCsv Rows(std::string_view text) {
    return ColumnCSV::ConvertToRowCSV(CsvUtility::ParseCSV(text));
}

// Turns a FormatException into its text; an exception of another type passes through and fails the
// test. The fixed answer for a call that returns normally lets accepted input stand in the same
// case tables as refused input.
std::string FailureOf(auto&& call) {
    try {
        call();
    } catch (const FormatException& e) {
        return e.what();
    }
    return "no failure";
}

TEST(CsvUtilityTest, LineBreaksAndEmptyLinesGiveNoExtraRows) {
    // Six lines: the header with a CRLF ending, a data line, an empty LF line, an empty CRLF line,
    // a data line and one more empty line. Three of them hold cells, so each column has three.
    const char* text = "a,b\r\n1,2\n\n\r\n3,4\n\n";
    ColumnCSV columns = CsvUtility::ParseCSV(text);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0], (ColumnCsvItems{"a", "1", "3"}));
    EXPECT_EQ(columns[1], (ColumnCsvItems{"b", "2", "4"}));
}

// The loaders stream rows; they must see exactly the rows of the column reader, with true line numbers.
TEST(CsvUtilityTest, ForEachRowMatchesTheColumnReader) {
    // Between them the texts cover empty lines, a short line with padding, trimmed quotes, a
    // header alone and no text at all, so the two readers have to agree on each of these.
    for (const char* text : {"a,b\r\n1,2\n\n\r\n3,4\n\n", "a,b,c\n1\n \"x\" ,y\n", "h\n", ""}) {
        SCOPED_TRACE(text);
        RowCsv streamed;
        std::vector<int> lines;
        CsvUtility::ForEachRow(text, [&](const RowCsvItems& row, int line) {
            streamed.push_back(row);
            lines.push_back(line);
        });
        EXPECT_EQ(streamed, Rows(text));
        if (std::string_view(text).starts_with("a,b\r")) {
            EXPECT_EQ(lines, (std::vector<int>{1, 2, 5}));
        }
    }
    EXPECT_EQ(FailureOf([] { CsvUtility::ForEachRow("a\n1,2\n", [](const RowCsvItems&, int) {}); }),
              "line 2 has 2 cells, the header 1");
    EXPECT_EQ(FailureOf([] {
                  CsvUtility::ForEachRow(
                      "a,b,c\n1,2,3\n\n4,5\n", [](const RowCsvItems&, int) {}, ShortLines::Refused);
              }),
              "line 4 has 2 cells, the header 3");
}

TEST(CsvUtilityTest, LoneCarriageReturnIsNoLineBreakAndBlankLineCounts) {
    // A carriage return belongs to the line ending only when a line feed follows it directly; here
    // a 2 follows, so it stays inside the first cell. The blank line has one cell, and the second
    // is padding.
    RowCsv rows = Rows("a,b\n1\r2,3\n   \n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (RowCsvItems{"1\r2", "3"}));
    // A line of blanks is a line: its cells are empty after trimming.
    EXPECT_EQ(rows[2], (RowCsvItems{"", ""}));
}

TEST(CsvUtilityTest, CellsAreTrimmedOfBlanksThenQuotes) {
    // The first cell loses its spaces and its tab. The fourth has two quotes on each side and
    // loses them all, so trimming takes the whole run of outer quotes and not just one pair.
    RowCsv rows = Rows("h1,h2,h3,h4\n  true \t,\"quoted\", \" a\"b \" ,\"\"x\"\"\n");
    ASSERT_EQ(rows.size(), 2u);
    // Quotes go after the blanks, so blanks inside the quotes stay; inner quotes stay too.
    EXPECT_EQ(rows[1], (RowCsvItems{"true", "quoted", " a\"b ", "x"}));
}

TEST(CsvUtilityTest, CommaInsideQuotesStillSeparates) {
    // The line is cut at each comma without regard to quotes, giving "x then y" then z; the stray
    // quote on each of the first two pieces is then trimmed as an outer one. A table cell can
    // therefore not contain a comma.
    RowCsv rows = Rows("a,b,c\n\"x,y\",z\n");
    EXPECT_EQ(rows[1], (RowCsvItems{"x", "y", "z"}));
}

TEST(CsvUtilityTest, ShortLineGetsEmptyTrailingCellsInItsOwnRow) {
    // Cells are stored by column, so without padding the 5 and 6 of the next line would move up
    // beside the 1. The empty cells have to be added while the short line is read, not at the end.
    RowCsv rows = Rows("a,b,c\n1\n4,5,6\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (RowCsvItems{"1", "", ""}));
    EXPECT_EQ(rows[2], (RowCsvItems{"4", "5", "6"}));
}

TEST(CsvUtilityTest, LineWiderThanHeaderFailsNamingTheLine) {
    EXPECT_EQ(FailureOf([] { CsvUtility::ParseCSV("a,b\n1,2\n\n1,2,3\n"); }),
              "line 4 has 3 cells, the header 2");
}

TEST(CsvUtilityTest, TextThatIsNotUtf8FailsNamingLineAndCell) {
    // The byte named is the first of the bad sequence, even where a later one spoils it: 0xC3
    // calls for a continuation byte and 0x28 is none, yet the message says 0xC3. Lines and cells
    // count from 1, and empty lines count too. The last case holds valid multi-byte text, which
    // must pass.
    const struct {
        const char* text;
        const char* failure;
    } cases[] = {
        {"a,b\nx,\xFF\n", "line 2, cell 2: not valid UTF-8 text (byte 0xFF)"},
        {"a,b\n\xC3\x28,y\n", "line 2, cell 1: not valid UTF-8 text (byte 0xC3)"},         // cut short
        {"a,b\nx,y\n\nz,\xC0\xAF\n", "line 4, cell 2: not valid UTF-8 text (byte 0xC0)"},  // overlong
        {"a,b\nx,\xED\xA0\x80\n", "line 2, cell 2: not valid UTF-8 text (byte 0xED)"},     // surrogate
        {"\xF5,b\n", "line 1, cell 1: not valid UTF-8 text (byte 0xF5)"},
        {"名前,説明\n主題,\xE2\x80\x9C引用\xE2\x80\x9D\n", "no failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { CsvUtility::ParseCSV(c.text); }), c.failure);
    }
}

TEST(CsvUtilityTest, EmptyTextAndByteOrderMark) {
    EXPECT_TRUE(CsvUtility::ParseCSV("").empty());
    // Line breaks alone leave no header line, so there are no columns at all rather than one empty
    // column.
    EXPECT_TRUE(CsvUtility::ParseCSV("\n\r\n").empty());
    EXPECT_TRUE(ColumnCSV::ConvertToRowCSV(ColumnCSV()).empty());
    // The mark must go before the first cell is stored; otherwise the first header would carry
    // three extra bytes and differ from ID.
    EXPECT_EQ(Rows("\xEF\xBB\xBFID,Name\n")[0][0], "ID");
}

TEST(CsvUtilityTest, ConvertPadsShortColumns) {
    // The longest column sets the number of rows, three here, and the shorter one is filled up
    // with empty cells.
    ColumnCSV columns{{"a", "1", "2"}, {"b"}};
    EXPECT_EQ(ColumnCSV::ConvertToRowCSV(columns), (RowCsv{{"a", "b"}, {"1", ""}, {"2", ""}}));
}

TEST(CsvUtilityTest, BooleansAndDecimals) {
    // An empty value marks a cell that must be refused. Letter case does not matter for true and
    // false, but an empty cell is an error and is not read as false.
    struct BoolCase {
        const char* cell;
        std::optional<bool> value;
    };
    for (const BoolCase& c : std::vector<BoolCase>{
             {"true", true}, {"FALSE", false}, {"tRuE", true}, {"", {}}, {"yes", {}}, {"1", {}}}) {
        SCOPED_TRACE(c.cell);
        if (c.value) {
            EXPECT_EQ(CsvUtility::ParseBool(c.cell), *c.value);
        } else {
            EXPECT_THROW(CsvUtility::ParseBool(c.cell), FormatException);
        }
    }
    struct FloatCase {
        const char* cell;
        std::optional<float> value;
    };
    // Cells without a value must be refused. The C library's strtof would take inf, nan, 0x10 and
    // a leading blank, and would stop quietly at the comma of 1,5; here the whole cell has to be a
    // plain decimal number. 1e60 is well formed but beyond the range of a float, which ends near
    // 3.4e38.
    for (const FloatCase& c : std::vector<FloatCase>{{"6", 6.0f},
                                                     {"-1.5", -1.5f},
                                                     {"+2.25", 2.25f},
                                                     {".5", 0.5f},
                                                     {"3.", 3.0f},
                                                     {"1e2", 100.0f},
                                                     {"2.5E-1", 0.25f},
                                                     {"", {}},
                                                     {"1,5", {}},
                                                     {"abc", {}},
                                                     {"inf", {}},
                                                     {"nan", {}},
                                                     {"--1", {}},
                                                     {"+-1", {}},
                                                     {"0x10", {}},
                                                     {"1e", {}},
                                                     {"1e60", {}},
                                                     {" 1", {}}}) {
        SCOPED_TRACE(c.cell);
        if (c.value) {
            EXPECT_FLOAT_EQ(CsvUtility::ParseFloat(c.cell), *c.value);
        } else {
            EXPECT_THROW(CsvUtility::ParseFloat(c.cell), FormatException);
        }
    }
}

TEST(CsvUtilityTest, DecimalPointIgnoresLocale) {
    // A comma-decimal locale must not change how the tables read, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The returned name may live in storage that the next setlocale call overwrites, so it is
    // copied before the locale changes.
    std::string saved = previous ? previous : "C";
    // A call for a locale that is not installed returns null and changes nothing, so the second
    // name is tried only when the first is missing.
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_FLOAT_EQ(CsvUtility::ParseFloat("1.25"), 1.25f);
    EXPECT_THROW(CsvUtility::ParseFloat("1,25"), FormatException);
    // The locale belongs to the whole process, so it must be restored for the tests that run
    // later. The checks above are EXPECT and not ASSERT, so a failed one still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked under the C locale";
}

TEST(RhythmThemeTest, ColourWords) {
    struct Case {
        const char* cell;
        plat::Color colour;
    };
    // The match is exact: Black gives black, while black and BLACK do not. Unrecognised words, a
    // hex code and an empty cell fall back to white instead of throwing, unlike the vector
    // parsers.
    for (const Case& c : std::vector<Case>{{"White", plat::Color::White()},
                                           {"Black", plat::Color::Black()},
                                           {"black", plat::Color::White()},
                                           {"BLACK", plat::Color::White()},
                                           {"", plat::Color::White()},
                                           {"#000000", plat::Color::White()},
                                           {"Red", plat::Color::White()}}) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(RhythmTheme::ParseColor(c.cell), c.colour);
    }
}

// The two vector syntaxes differ only in how they treat empty pieces and extra pieces.
TEST(VectorSyntaxTest, ThemeAndRoleVectorsSideBySide) {
    struct Case {
        const char* cell;
        std::optional<plat::Vec2> theme;  // empty: parse error
        std::optional<plat::Vec2> role;
    };
    // The dash separates the pieces, so neither syntax can express a negative number. In -1-2 the
    // pieces are empty, 1 and 2: the theme parser needs a number in the first place and fails, the
    // role parser drops the empty piece and reads (1, 2). With 2-3-4 it is the other way round:
    // the theme parser ignores the third piece, the role parser insists on exactly two.
    const std::vector<Case> cases{
        {"1.2-0.8", plat::Vec2(1.2f, 0.8f), plat::Vec2(1.2f, 0.8f)},
        {"0-0", plat::Vec2(0, 0), plat::Vec2(0, 0)},
        {"2-3-4", plat::Vec2(2, 3), {}},
        {"-1-2", {}, plat::Vec2(1, 2)},
        {"1--2", {}, plat::Vec2(1, 2)},
        {"1-2-", plat::Vec2(1, 2), plat::Vec2(1, 2)},
        {"1", {}, {}},
        {"", {}, {}},
        {"1-x", {}, {}},
        {"1,2", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        if (c.theme) {
            EXPECT_EQ(RhythmTheme::ParseVector2(c.cell), *c.theme);
        } else {
            EXPECT_THROW(RhythmTheme::ParseVector2(c.cell), FormatException);
        }
        if (c.role) {
            EXPECT_EQ(RoleInfo::ParseVector2(c.cell), *c.role);
        } else {
            EXPECT_THROW(RoleInfo::ParseVector2(c.cell), FormatException);
        }
    }
    EXPECT_EQ(FailureOf([] { RoleInfo::ParseVector2("2-3-4"); }), "Invalid format for Vector2");
    EXPECT_EQ(FailureOf([] { RoleInfo::ParseVector2("7"); }), "Invalid format for Vector2");
}

TEST(RhythmThemeTest, CreateFromCsvReadsEveryColumn) {
    // Note is a twelfth cell where a theme row needs eleven, so it shows that extra cells are
    // ignored. The quotes around the name and the blanks around true are already gone when
    // CreateFromCSV gets the row.
    RowCsv rows = Rows(
        "ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LGap,DGap,LColor,DColor,Note\n"
        "Neon,\"Neon Night\", true ,NeonL,NeonD,1.2-0.8,0-15,6,4.5,Black,White,extra\n");
    RhythmTheme theme = RhythmTheme::CreateFromCSV(rows[1]);
    EXPECT_EQ(theme.ID, "Neon");
    EXPECT_EQ(theme.Name, "Neon Night");
    EXPECT_TRUE(theme.IsHide);
    EXPECT_EQ(theme.Light, "NeonL");
    EXPECT_EQ(theme.Dark, "NeonD");
    EXPECT_EQ(theme.RoleScale, plat::Vec2(1.2f, 0.8f));
    EXPECT_EQ(theme.RoleOffset, plat::Vec2(0, 15));
    EXPECT_FLOAT_EQ(theme.LightRhythmGap, 6.0f);
    EXPECT_FLOAT_EQ(theme.DarkRhythmGap, 4.5f);
    EXPECT_EQ(theme.LightPanelColor, plat::Color::Black());
    EXPECT_EQ(theme.DarkPanelColor, plat::Color::White());
}

TEST(RoleInfoTest, BothFormsReadEveryColumnAndSkipTheNote) {
    // The fifth cell is the note: no field takes it, and the flags start at the sixth.
    // Neighbouring flags hold opposite values, so reading one cell too far to either side would
    // show.
    const std::vector<std::string> cells{"NeonL", "Drum", "./Drum", "./drum", "",      "FALSE", "True",
                                         "NULL",  "0-0",  "-1-2",   "true",   "false", "0.125"};
    // The overloads for a vector and for a span must give the same role, so both results go
    // through the same checks.
    for (const RoleInfo& role : {RoleInfo::CreateFromCSV(cells), RoleInfo::CreateFromCSV(std::span(cells))}) {
        EXPECT_EQ(role.Theme(), "NeonL");
        EXPECT_EQ(role.Name(), "Drum");
        EXPECT_EQ(role.SpritePath(), "./Drum");
        EXPECT_EQ(role.ASoundPath(), "./drum");
        EXPECT_FALSE(role.IsLocked());
        EXPECT_TRUE(role.HasAnim());
        EXPECT_EQ(role.Command(), "NULL");
        EXPECT_EQ(role.Scale(), plat::Vec2(0, 0));
        EXPECT_EQ(role.Offset(), plat::Vec2(1, 2));
        EXPECT_TRUE(role.IsReward());
        EXPECT_FALSE(role.IsNativeImg());
        EXPECT_FLOAT_EQ(role.FrameInterval(), 0.125f);
    }
}

TEST(RowErrorsTest, FailuresNameTheCellAndField) {
    // The note holds free text to show that it is not parsed. The first cell that cannot be read
    // is the ninth, a scale with three pieces.
    RowCsvItems role{"L",    "Drum",  "./Drum", "./drum", "any text", "false", "false",
                     "NULL", "1-2-3", "0-0",    "false",  "false",    "0.1"};
    RowCsvItems theme{"T", "Theme", "maybe", "L", "D", "1-1", "0-0", "6", "6", "White", "White"};
    // The theme's third cell is deliberately no boolean and would fail the row by itself, so it is
    // made valid before the cell under test is replaced. The row is taken by value, which leaves
    // the shared one unchanged. The index counts from 0 and the messages from 1: index 7 is cell
    // 8.
    auto WithCell = [](RowCsvItems row, std::size_t index, std::string cell) {
        row[2] = "false";
        row[index] = std::move(cell);
        return row;
    };
    struct Case {
        std::string failure;
        std::string expected;
    };
    // The limit on loop lengths is inclusive: 600 passes and 600.5 does not. 1e30 fits in a float,
    // so it gets past the number parser and is stopped by the limit alone.
    for (const Case& c : std::vector<Case>{
             {FailureOf([&] { RoleInfo::CreateFromCSV(role); }),
              "cell 9 (Scale) \"1-2-3\": Invalid format for Vector2"},
             {FailureOf([&] { RhythmTheme::CreateFromCSV(theme); }),
              "cell 3 (IsHide) \"maybe\": not a boolean (true or false)"},
             {FailureOf([] { RoleInfo::CreateFromCSV(std::vector<std::string>(12, "x")); }),
              "12 cells, but a role row needs 13"},
             {FailureOf([] { RhythmTheme::CreateFromCSV(RowCsvItems(10, "x")); }),
              "10 cells, but a theme row needs 11"},
             // A loop longer than any sound once overflowed the clock's count of samples.
             {FailureOf([&] { RhythmTheme::CreateFromCSV(WithCell(theme, 7, "600.5")); }),
              "cell 8 (LightRhythmGap) \"600.5\": a loop length must be at most 600 seconds"},
             {FailureOf([&] { RhythmTheme::CreateFromCSV(WithCell(theme, 8, "1e30")); }),
              "cell 9 (DarkRhythmGap) \"1e30\": a loop length must be at most 600 seconds"},
             {FailureOf([&] { RhythmTheme::CreateFromCSV(WithCell(theme, 8, "600")); }), "no failure"},
         }) {
        EXPECT_EQ(c.failure, c.expected);
    }
}

}  // namespace
}  // namespace Beatloom
