// Which rows of the line sheet become lines, and where cells land in them.

#include <gtest/gtest.h>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

// Rows 1 to 4 are the template's headings.
const std::string headings = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Fiche 281.50</t></is></c></row>)"
                             R"(<row r="4"><c r="A4" t="inlineStr"><is><t>Nationaal nr</t></is></c></row>)";

// Rows with style attributes and two styled cells, A and X, but no value in them, as a sheet looks
// when it was formatted and never typed in. Both bounds are included: 7 to 1000 gives 994 rows.
std::string formatted_empty_rows(int first, int last) {
    std::string rows;
    for (int row = first; row <= last; ++row) {
        const std::string r = std::to_string(row);
        rows += "<row r=\"" + r + "\" spans=\"1:24\" s=\"3\" customFormat=\"1\"><c r=\"A" + r + "\" s=\"3\"/><c r=\"X" +
                r + "\" s=\"3\"/></row>";
    }
    return rows;
}

// One row with one numeric cell; the reference is built from column and row, so (5, "N", 100) puts
// 100 in N5.
std::string number_row(int row, const std::string& column, int value) {
    const std::string r = std::to_string(row);
    return "<row r=\"" + r + "\"><c r=\"" + column + r + "\"><v>" + std::to_string(value) + "</v></c></row>";
}

// GoogleTest makes a new fixture for each test, so the folder and the counter start afresh.
// Workbooks local to a test body are destroyed before folder_.
class LineWalk : public ::testing::Test {
protected:
    // Only the line sheet is replaced; the rest of the workbook keeps the defaults of RawWorkbook.
    // The counter gives each workbook of a test its own file name, which a test that opens two at
    // once needs.
    InputWorkbook open_lines(const std::string& sheet_data) {
        RawWorkbook raw;
        raw.line_sheet_data = sheet_data;
        return open_raw(folder_, raw, "lines" + std::to_string(++count_) + ".xlsx");
    }

    TempFolder folder_;
    int count_ = 0;
};

TEST_F(LineWalk, FormattingBelowTheLastValueAddsNoLines) {
    const InputWorkbook workbook =
        open_lines(headings + number_row(5, "N", 100) + number_row(6, "N", 200) + formatted_empty_rows(7, 1000));
    // The last row comes from the last cell with a value, N6, and not from the 994 formatted rows
    // below it.
    EXPECT_EQ(workbook.last_row(), 6);
    const auto lines = walk_lines(workbook);
    EXPECT_EQ(walked_rows(lines), (std::vector<std::int64_t>{5, 6}));
    // N is the fourteenth column, so its value lands at index 13, counted from 0.
    EXPECT_EQ(lines[1].line[pos_f50_2060_commissies], CellValue::integer(200));
}

TEST_F(LineWalk, RowsWithoutValuesInsideTheRangeAreEmptyLines) {
    // Row 6 is formatted only, row 7 is missing from the XML, row 8 is an empty <row>.
    const InputWorkbook workbook = open_lines(headings + number_row(5, "A", 1) + formatted_empty_rows(6, 6) +
                                              R"(<row r="8"/>)" + number_row(9, "X", 9) + formatted_empty_rows(10, 12));
    const auto lines = walk_lines(workbook);
    // Rows 5 to 9 make five lines: once a later row has a value, the empty rows before it are
    // lines too, whatever form they take in the XML. The formatted rows 10 to 12 come after the
    // last value and drop out.
    ASSERT_EQ(walked_rows(lines), (std::vector<std::int64_t>{5, 6, 7, 8, 9}));
    for (int i = 1; i <= 3; ++i)
        for (const CellValue& value : lines[static_cast<std::size_t>(i)].line) EXPECT_TRUE(value.is_empty());
    EXPECT_EQ(lines[0].line[0], CellValue::integer(1));
    EXPECT_EQ(lines[4].line[pos_f50_2099_comment], CellValue::integer(9));
    EXPECT_EQ(workbook.last_row(), 9);
}

// Columns Y to AA are read for the JSON Lines years (the XML years never look
// past X); anything further right is never read, but its row counts.
TEST_F(LineWalk, ColumnsPastAAAreNeverReadButTheirRowsCount) {
    const InputWorkbook workbook = open_lines(
        headings +
        R"(<row r="5"><c r="X5"><v>23</v></c><c r="Y5"><v>24</v></c><c r="AA5"><v>26</v></c><c r="AB5"><v>27</v></c></row>)" +
        number_row(7, "AB", 1));
    // AB7 is the only value in row 7, yet it sets the last row.
    EXPECT_EQ(workbook.last_row(), 7);
    const auto lines = walk_lines(workbook);
    ASSERT_EQ(walked_rows(lines), (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(lines[0].line[23], CellValue::integer(23));
    EXPECT_EQ(lines[0].line[24], CellValue::integer(24));
    EXPECT_EQ(lines[0].line[26], CellValue::integer(26));
    // Indexes 0 to 26 stand for A to AA; AB would be index 27 and has no place in a line.
    EXPECT_EQ(lines[0].line.size(), 27u);
    for (const CellValue& value : lines[2].line) EXPECT_TRUE(value.is_empty());
}

TEST_F(LineWalk, NoLinesWhenTheLastValueIsAboveRow5) {
    const InputWorkbook headings_only = open_lines(headings + formatted_empty_rows(5, 50));
    // The heading in A4 is the last value, and lines start at row 5, so the range is empty. A
    // sheet without any rows gives 0.
    EXPECT_EQ(headings_only.last_row(), 4);
    EXPECT_TRUE(walk_lines(headings_only).empty());

    const InputWorkbook empty = open_lines("");
    EXPECT_EQ(empty.last_row(), 0);
    EXPECT_TRUE(walk_lines(empty).empty());
}

// A cell without a reference takes the column after the previous cell, or A at the start of a row.
// A row without a number follows the previous row, unless its cells name another one.
TEST_F(LineWalk, MissingReferencesFollowThePreviousRowAndCell) {
    const InputWorkbook workbook = open_lines(headings +
                                              R"(<row r="5"><c r="B5"><v>1</v></c><c><v>2</v></c></row>)"  // C5
                                              R"(<row><c><v>3</v></c><c r="E6"><v>4</v></c><c><v>5</v></c></row>)"  // row 6
                                              R"(<row><c r="D8"><v>6</v></c></row>)"  // a row without r takes its cells' row
                                              R"(<row><c><v>7</v></c></row>)");       // row 9
    // Row 7 is never mentioned in the XML: D8 moves the count from 6 to 8, and the gap still
    // becomes an empty line.
    const auto lines = walk_lines(workbook);
    ASSERT_EQ(walked_rows(lines), (std::vector<std::int64_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(lines[0].line[1], CellValue::integer(1));
    EXPECT_EQ(lines[0].line[2], CellValue::integer(2));
    EXPECT_EQ(lines[1].line[0], CellValue::integer(3));
    EXPECT_EQ(lines[1].line[4], CellValue::integer(4));
    EXPECT_EQ(lines[1].line[5], CellValue::integer(5));
    EXPECT_EQ(lines[3].line[3], CellValue::integer(6));
    EXPECT_EQ(lines[4].line[0], CellValue::integer(7));
}

// Walks one workbook twice, so state left behind by the first walk would show in the second. The
// long name does not fit a short-string buffer, and the missing row 7 would reveal text left over
// from row 6.
TEST_F(LineWalk, RepeatedWalksGiveTheSameLines) {
    const InputWorkbook workbook = open_lines(
        headings + number_row(5, "A", 1) +
        R"(<row r="6"><c r="D6" t="inlineStr"><is><t>Janssens met een naam langer dan de korte-tekstbuffer</t></is></c></row>)" +
        number_row(8, "C", 2));
    const auto first = walk_lines(workbook);
    const auto second = walk_lines(workbook);
    ASSERT_EQ(walked_rows(first), (std::vector<std::int64_t>{5, 6, 7, 8}));
    ASSERT_EQ(walked_rows(second), walked_rows(first));
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].line, second[i].line) << "row " << first[i].row;
}

// The three cases are a row that goes back, the same row number twice, and a row without a number
// whose cell points to an earlier row.
TEST_F(LineWalk, RowsOutOfOrderAreRefusedWithoutRepeatingALine) {
    const std::string orders[] = {
        number_row(6, "A", 1) + number_row(5, "A", 2),
        number_row(5, "A", 1) + number_row(5, "B", 2),
        number_row(7, "A", 1) + R"(<row><c r="A6"><v>2</v></c></row>)",
    };
    for (const std::string& rows : orders) {
        SCOPED_TRACE(rows);
        RawWorkbook raw;
        raw.line_sheet_data = headings + rows;
        // The path is kept here, unlike in open_lines, because the error message is searched for
        // it below.
        const auto path = folder_ / ("order" + std::to_string(++count_) + ".xlsx");
        write_raw_xlsx(path, raw);
        // Opened outside the try, so a refusal at this point would fail the test: the order is
        // expected to be found wrong during the walk.
        const InputWorkbook workbook = InputWorkbook::open(path);
        std::vector<std::int64_t> seen;
        try {
            workbook.for_each_line([&](std::int64_t row, const Line&) { seen.push_back(row); });
            // Records a failure without throwing, so the remaining orders are still tried.
            ADD_FAILURE() << "rows out of order were accepted";
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("oplopende volgorde"), std::string::npos) << error.what();
        }
        // Lines visited before the refusal are allowed, but their rows must strictly rise: none
        // comes twice and none goes back.
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
    }
}

TEST_F(LineWalk, AVisitorExceptionPassesThroughUnchanged) {
    const InputWorkbook workbook = open_lines(headings + number_row(5, "A", 1) + number_row(6, "A", 2));
    // Not derived from std::exception, so a handler for standard exceptions inside the walk could
    // not catch it and wrap it in another type.
    struct Stop {
        std::int64_t row;
    };
    try {
        workbook.for_each_line([](std::int64_t row, const Line&) { throw Stop{row}; });
        ADD_FAILURE() << "the visitor's exception was swallowed";
    } catch (const Stop& stop) {
        // The visitor throws at the first line, so a 6 here would mean the walk had gone on after
        // the exception.
        EXPECT_EQ(stop.row, 5);
    }
}

}  // namespace
}  // namespace fiche::test
