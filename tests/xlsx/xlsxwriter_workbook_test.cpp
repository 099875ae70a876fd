// Workbooks as a spreadsheet library writes them: shared strings or (in
// constant-memory mode) inline strings, a styled date, a formula with its
// cached result, a rich string, a chartsheet between the two worksheets and
// formatting far below the last line.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

// ASSERT_EQ returns from this function alone, so after a failed write the test is marked failed
// with the library's error text while the caller goes on to its next call.
void check(lxw_error error) {
    ASSERT_EQ(error, LXW_NO_ERROR) << lxw_strerror(error);
}

// Rows and columns are 0-based here, while the expectations use sheet rows: index 4 is row 5. Keep
// the writes to each sheet in ascending row order, because in constant-memory mode the library
// flushes a row once a later one is started and can't go back to it.
void write_realistic_workbook(const std::filesystem::path& path, bool constant_memory) {
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(path.string().c_str(), &options);
    ASSERT_NE(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00 \"EUR\"");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* bordered = workbook_add_format(book);
    format_set_border(bordered, LXW_BORDER_THIN);

    lxw_worksheet* general = workbook_add_worksheet(book, "Algemeen");
    check(worksheet_write_string(general, 2, 0, "Inkomstenjaar", nullptr));
    check(worksheet_write_number(general, 2, 2, 2023, nullptr));
    // Column D, next to the value in C3; the expected year must still be 2023.
    check(worksheet_write_string(general, 2, 3, "niet gelezen", nullptr));
    check(worksheet_write_string(general, 3, 2, "BELCOTST", nullptr));
    // The ampersand and angle brackets are escaped in the XML and must come back as plain
    // characters.
    check(worksheet_write_string(general, 8, 2, "Voorbeeld & Zonen <BV>", nullptr));
    // Written as a string, so the leading zero survives and the expected value is a text.
    check(worksheet_write_string(general, 13, 2, "0123456789", nullptr));
    check(worksheet_write_number(general, 24, 2, 1, nullptr));

    // Takes the second tab without being a worksheet, so the line sheet is the third tab but the
    // second worksheet. A reader that mixes up the two counts opens the wrong sheet.
    lxw_chartsheet* chartsheet = workbook_add_chartsheet(book, "Grafiek");
    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
    // N5:N7 is column index 13, rows 4 to 6, on the sheet that is added next.
    chart_add_series(chart, nullptr, "=Fische28150!$N$5:$N$7");
    check(chartsheet_set_chart(chartsheet, chart));

    lxw_worksheet* lines = workbook_add_worksheet(book, "Fische28150");
    // Four heading rows, indexes 0 to 3, put the first line in sheet row 5.
    for (lxw_row_t row = 0; row < 4; ++row) check(worksheet_write_string(lines, row, 0, "Kop", bold));
    // Row 5
    check(worksheet_write_string(lines, 4, 0, "85010112345", nullptr));
    check(worksheet_write_number(lines, 4, 2, 1, nullptr));
    check(worksheet_write_string(lines, 4, 3, "  Janssens ", nullptr));
    lxw_datetime birth{1985, 1, 1, 0, 0, 0};
    // Stored as the serial number 31048; only the date format tells a reader that it is a date.
    check(worksheet_write_datetime(lines, 4, 10, &birth, date));
    check(worksheet_write_string(lines, 4, 11, "Gent\x01", nullptr));  // stored as _x0001_
    check(worksheet_write_number(lines, 4, 13, 1250.5, amount));
    // The library doesn't calculate formulas, so the result to be read back has to be passed in
    // here.
    check(worksheet_write_formula_num(lines, 4, 18, "=N5", amount, 1250.5));
    check(worksheet_write_boolean(lines, 4, 22, 0, nullptr));
    lxw_rich_string_tuple first{bold, const_cast<char*>("Eerste")};
    lxw_rich_string_tuple second{nullptr, const_cast<char*>(" opmerking")};
    // The array must end in a null pointer, and the library wants at least two fragments.
    lxw_rich_string_tuple* rich[] = {&first, &second, nullptr};
    check(worksheet_write_rich_string(lines, 4, 23, rich, nullptr));
    // Row 6: formatting only. Row 7: an amount and a value right of the line.
    check(worksheet_write_blank(lines, 5, 0, bordered));
    check(worksheet_write_number(lines, 6, 13, 100, nullptr));
    check(worksheet_write_string(lines, 6, 24, "naast de lijn", nullptr));
    // The template's borders reach far below the last line.
    for (lxw_row_t row = 7; row < 500; ++row) check(worksheet_write_blank(lines, row, 23, bordered));

    lxw_worksheet* third = workbook_add_worksheet(book, "Extra");
    // A5 again, the cell that holds 85010112345 on the line sheet, so reading the wrong sheet
    // shows up in the first line.
    check(worksheet_write_string(third, 4, 0, "derde blad", nullptr));

    // The file is assembled and the book freed here, so nothing can be read from the path before
    // this call.
    check(workbook_close(book));
}

// The parameter is the constant_memory flag.
class LibraryWrittenWorkbook : public ::testing::TestWithParam<bool> {};

TEST_P(LibraryWrittenWorkbook, ReadsTypedValuesFromTheRightSheets) {
    TempFolder folder;
    const auto path = folder / "fiche.xlsx";
    write_realistic_workbook(path, GetParam());
    const InputWorkbook workbook = InputWorkbook::open(path);

    const GeneralData& g = workbook.general_data();
    EXPECT_EQ(g.v0002_inkomstenjaar, CellValue::integer(2023));
    EXPECT_EQ(g.v0010_bestandtype, CellValue::text("BELCOTST"));
    EXPECT_EQ(g.v0014_naam, CellValue::text("Voorbeeld & Zonen <BV>"));
    EXPECT_EQ(g.v0024_nationaalnr, CellValue::text("0123456789"));
    EXPECT_EQ(g.a1007_division, CellValue::integer(1));
    EXPECT_TRUE(g.v0015_adres.is_empty());

    // The bordered blanks run down to row 500, yet row 7 is the last one holding a value.
    EXPECT_EQ(workbook.last_row(), 7);
    const auto lines = walk_lines(workbook);
    // Row 6 has only formatting but lies between two filled rows, so it is walked as an empty
    // line.
    ASSERT_EQ(walked_rows(lines), (std::vector<std::int64_t>{5, 6, 7}));
    const Line& first = lines[0].line;
    EXPECT_EQ(first[pos_f2011_nationaalnr], CellValue::text("85010112345"));
    EXPECT_TRUE(first[pos_f50_2110_kbonbr].is_empty());
    EXPECT_EQ(first[pos_f50_2030_aardpersoon], CellValue::integer(1));
    EXPECT_EQ(first[pos_f2013_naam], CellValue::text("  Janssens "));
    EXPECT_EQ(first[pos_f2012_geboortedatum], CellValue::date_time({1985, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(first[pos_f2105_birthplace], CellValue::text("Gent\x01"));
    // 1250.5 has a fraction and reads as a real, whereas the 100 in row 7 reads as an integer.
    EXPECT_EQ(first[pos_f50_2060_commissies], CellValue::real(1250.5));
    EXPECT_EQ(first[pos_f50_2064_totaal], CellValue::real(1250.5));
    EXPECT_EQ(first[pos_f50_2031_nihil], CellValue::boolean(false));
    EXPECT_EQ(first[pos_f50_2099_comment], CellValue::text("Eerste opmerking"));
    for (const CellValue& value : lines[1].line) EXPECT_TRUE(value.is_empty());
    EXPECT_EQ(lines[2].line[pos_f50_2060_commissies], CellValue::integer(100));
}

// Bool() runs the test with false and with true, and both ways of storing strings must meet the
// same expectations.
INSTANTIATE_TEST_SUITE_P(SharedAndInlineStrings, LibraryWrittenWorkbook, ::testing::Bool(),
                         [](const auto& param_info) { return param_info.param ? "ConstantMemory" : "SharedStrings"; });

}  // namespace
}  // namespace fiche::test
