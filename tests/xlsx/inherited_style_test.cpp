// Cells that carry no s of their own take the style of their row or column,
// as Gnumeric writes them: a birth date under a dd/mm/yyyy column is a date.

#include <gtest/gtest.h>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

// Style 0 general, 1 dd/mm/yyyy, 2 the number format 0.00.
const std::string styles = raw_styles({{164, "dd/mm/yyyy"}}, {0, 164, 2});
// The same day as `serial` below: 31258 counts to 30 July 1985 in the 1900 system. Each test
// therefore asks only which of these two readings the style brings about.
const CellValue birth_date = CellValue::date_time({1985, 7, 30, 0, 0, 0, 0});
const CellValue serial = CellValue::integer(31258);

// The cases pin down an order: the cell's own `s` first, then the row's `s` if customFormat is
// set, then the column's style, and style 0 if there is none of these.
struct StyleCase {
    const char* name;
    const char* columns;         // inner XML of <cols>
    const char* row_attributes;  // on <row r="5" ...>
    const char* cell;            // one cell of column K
    CellValue expected;
};

// The names hold spaces, which test names may not, so they appear only in the printed parameter.
// The tests themselves are numbered.
void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name; }

class InheritedStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(InheritedStyle, DecidesWhetherASerialIsADate) {
    TempFolder folder;
    RawWorkbook raw;
    raw.styles = styles;
    raw.line_sheet_columns = GetParam().columns;
    // The attributes stand inside the row tag and the cell inside the row, so both must be
    // complete XML fragments. Either may be empty only where the result stays well formed.
    raw.line_sheet_data = std::string(R"(<row r="5" )") + GetParam().row_attributes + ">" + GetParam().cell + "</row>";
    const auto lines = walk_lines(open_raw(folder, raw));
    // An ASSERT and not an EXPECT, because the next line reads `lines[0]`, which does not exist if
    // the walk gave nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line[pos_f2012_geboortedatum], GetParam().expected)
        << "value text: " << value_text(lines[0].line[pos_f2012_geboortedatum]);
}

// K is column 11, so a `<col>` reaches it when min <= 11 <= max; 10 and 12 to 20 leave it out. A
// cell without `r` takes the column after the previous cell, here K after J5. A row's `s` without
// customFormat is ignored, and customFormat without `s` leaves the column's style in force. Both
// "1" and "true" switch customFormat on, in either attribute order.
INSTANTIATE_TEST_SUITE_P(
    Cases, InheritedStyle,
    ::testing::Values(
        StyleCase{"column style makes a date", R"(<col min="11" max="11" width="12" style="1"/>)", "",
                  R"(<c r="K5"><v>31258</v></c>)", birth_date},
        StyleCase{"column range covering K", R"(<col min="1" max="16384" style="1"/>)", "",
                  R"(<c r="K5"><v>31258</v></c>)", birth_date},
        StyleCase{"later column entry for K", R"(<col min="1" max="10" style="2"/><col min="11" max="12" style="1"/>)",
                  "", R"(<c r="K5"><v>31258</v></c>)", birth_date},
        StyleCase{"cell without r follows the column", R"(<col min="11" max="11" style="1"/>)", "",
                  R"(<c r="J5" t="inlineStr"><is><t>x</t></is></c><c><v>31258</v></c>)", birth_date},
        StyleCase{"other column's style does not reach K", R"(<col min="10" max="10" style="1"/><col min="12" max="20" style="1"/>)",
                  "", R"(<c r="K5"><v>31258</v></c>)", serial},
        StyleCase{"column without style is style 0", R"(<col min="11" max="11" width="30"/>)", "",
                  R"(<c r="K5"><v>31258</v></c>)", serial},
        StyleCase{"own s wins over the column", R"(<col min="11" max="11" style="1"/>)", "",
                  R"(<c r="K5" s="0"><v>31258</v></c>)", serial},
        StyleCase{"row style wins over the column", R"(<col min="11" max="11" style="1"/>)",
                  R"(customFormat="1" s="2")", R"(<c r="K5"><v>31258</v></c>)", serial},
        StyleCase{"row style makes a date", "", R"(s="1" customFormat="1")", R"(<c r="K5"><v>31258</v></c>)",
                  birth_date},
        StyleCase{"row s without customFormat is ignored", "", R"(s="1")", R"(<c r="K5"><v>31258</v></c>)", serial},
        StyleCase{"customFormat without s leaves the column", R"(<col min="11" max="11" style="1"/>)",
                  R"(customFormat="1")", R"(<c r="K5"><v>31258</v></c>)", birth_date},
        StyleCase{"own s wins over the row", "", R"(customFormat="true" s="1")", R"(<c r="K5" s="2"><v>31258</v></c>)",
                  serial}));

TEST(InheritedStyle, RowStyleHoldsForItsOwnRowOnly) {
    TempFolder folder;
    RawWorkbook raw;
    raw.styles = styles;
    // Row 6 has no style and the sheet no columns, so it must fall back to style 0. A row style
    // kept from row 5 would make its number a date.
    raw.line_sheet_data = R"(<row r="5" customFormat="1" s="1"><c r="K5"><v>31258</v></c></row>)"
                          R"(<row r="6"><c r="K6"><v>31258</v></c></row>)";
    const auto lines = walk_lines(open_raw(folder, raw));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line[pos_f2012_geboortedatum], birth_date);
    EXPECT_EQ(lines[1].line[pos_f2012_geboortedatum], serial);
}

TEST(InheritedStyle, StyleZeroDecidesWhereNothingElseDoes) {
    TempFolder folder;
    RawWorkbook raw;
    // The order is turned round here: style 0 is the date format and style 1 the number format. K
    // has no style from anywhere and still becomes a date, so the fallback really is entry 0 and
    // not a fixed general format. L gets style 1 from its column and stays a number.
    raw.styles = raw_styles({{164, "dd/mm/yyyy"}}, {164, 2});
    raw.line_sheet_columns = R"(<col min="12" max="12" style="1"/>)";
    raw.line_sheet_data = R"(<row r="5"><c r="K5"><v>31258</v></c><c r="L5"><v>31258</v></c></row>)";
    const auto lines = walk_lines(open_raw(folder, raw));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line[pos_f2012_geboortedatum], birth_date);
    EXPECT_EQ(lines[0].line[pos_f2105_birthplace], serial);
}

TEST(InheritedStyle, StylesThatDoNotExistAreRefusedNamingThePart) {
    // `styles` has the entries 0 to 2, so 3 is the first that does not exist. A column range is
    // refused as well when it runs past 16384, when min exceeds max, or when min is missing, which
    // the message shows as `min=""`.
    const struct {
        const char* columns;
        const char* row_attributes;
        const char* expected;
    } cases[] = {
        {R"(<col min="11" max="11" style="9"/>)", "", R"(<col min="11" max="11" style="9">)"},
        {R"(<col min="11" max="16385" style="1"/>)", "", R"(<col min="11" max="16385" style="1">)"},
        {R"(<col min="12" max="11" style="1"/>)", "", R"(<col min="12" max="11" style="1">)"},
        {R"(<col max="11" style="1"/>)", "", R"(<col min="" max="11" style="1">)"},
        {"", R"(customFormat="1" s="3")", R"(geeft rij 5 een stijl die niet bestaat (s="3"))"},
        {"", R"(customFormat="1" s="x")", R"(geeft rij 5 een stijl die niet bestaat (s="x"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        TempFolder folder;
        RawWorkbook raw;
        raw.styles = styles;
        raw.line_sheet_columns = c.columns;
        // The cell holds a plain 1 without a style of its own, so nothing but the column or row
        // attributes can cause the error.
        raw.line_sheet_data = std::string(R"(<row r="5" )") + c.row_attributes + R"(><c r="K5"><v>1</v></c></row>)";
        write_raw_xlsx(folder / "stijl.xlsx", raw);
        const std::string message = input_error_of(folder / "stijl.xlsx");
        // The message must name the part inside the package as well as the faulty element, so that
        // the place can be found in the file.
        EXPECT_NE(message.find("xl/worksheets/sheet2.xml"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace fiche::test
