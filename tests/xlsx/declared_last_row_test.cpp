// The last row a line sheet claims in its <dimension>, read from the head
// of the sheet for the progress of a walk.

#include <gtest/gtest.h>

#include "tests/xlsx/reader_test_helpers.h"
#include "xlsx/sheet_dimension.h"

namespace fiche::test {
namespace {

// The cases in default-namespace form and the Prefixed case bind this same namespace, so they
// differ only in whether the element names carry a prefix.
constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

const std::string rows_5_to_7 =
    R"(<row r="5"><c r="A5"><v>1</v></c></row><row r="6"><c r="A6"><v>2</v></c></row>)"
    R"(<row r="7"><c r="A7"><v>3</v></c></row>)";

// The dimension goes in through `before_rows` or `after_rows`, so a case decides on which side of
// the rows it stands. The rows themselves stay 5 to 7 whatever the dimension says.
std::string sheet(const std::string& before_rows, const std::string& after_rows = "") {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + main_ns + "\">" +
           before_rows + "<sheetData>" + rows_5_to_7 + "</sheetData>" + after_rows + "</worksheet>";
}

// The workbook of the raw helper with `line_sheet` as its second sheet.
InputWorkbook workbook_with_line_sheet(const TempFolder& folder, const std::string& line_sheet) {
    std::vector<RawPart> parts = raw_xlsx_parts(RawWorkbook{});
    // The path must match the helper's part name exactly. With no match the loop changes nothing,
    // and the tests would read the helper's own sheet instead of the one under test.
    for (RawPart& part : parts)
        if (part.first == "xl/worksheets/sheet2.xml") part.second = line_sheet;
    write_zip(folder / "in.xlsx", parts);
    return InputWorkbook::open(folder / "in.xlsx");
}

// The label becomes part of the test name, so it must be unique and hold only letters and digits,
// or underscores where needed. An empty `claimed` means that the sheet makes no usable claim.
struct ClaimCase {
    const char* label;
    std::string line_sheet;
    std::optional<std::int64_t> claimed;
};

// Must stay in the namespace of ClaimCase, because googletest finds it by argument-dependent
// lookup. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.label; }

class DeclaredLastRowTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(DeclaredLastRowTest, IsWhatTheDimensionBeforeTheRowsClaims) {
    TempFolder folder;
    const InputWorkbook workbook = workbook_with_line_sheet(folder, GetParam().line_sheet);
    EXPECT_EQ(workbook.declared_last_row(), GetParam().claimed);
}

// A broken reference gives no claim, even if its last cell is sound: in "7:X7" the first cell
// lacks its column letters. 1048577 is one more than the 1048576 rows a sheet can have.
INSTANTIATE_TEST_SUITE_P(
    Sheets, DeclaredLastRowTest,
    ::testing::Values(
        ClaimCase{"Range", sheet(R"(<dimension ref="A1:X7"/>)"), 7},
        ClaimCase{"SingleCell", sheet(R"(<dimension ref="A1"/>)"), 1},
        // Only a claim: nothing holds it to the rows.
        ClaimCase{"ClaimBelowTheRows", sheet(R"(<dimension ref="A1:X1200"/>)"), 1200},
        ClaimCase{"AfterOtherElements", sheet(R"(<sheetPr/><dimension ref="B2:AA100000"/><sheetViews/>)"), 100000},
        ClaimCase{"Prefixed",
                  std::string(R"(<x:worksheet xmlns:x=")") + main_ns +
                      R"("><x:dimension ref="A1:X7"/><x:sheetData/></x:worksheet>)",
                  7},
        ClaimCase{"NoDimension", sheet(""), std::nullopt},
        ClaimCase{"NoRef", sheet("<dimension/>"), std::nullopt},
        ClaimCase{"NotARange", sheet(R"(<dimension ref="rij 7"/>)"), std::nullopt},
        ClaimCase{"FirstCellBroken", sheet(R"(<dimension ref="7:X7"/>)"), std::nullopt},
        ClaimCase{"BeyondTheLastRowOfASheet", sheet(R"(<dimension ref="A1:X1048577"/>)"), std::nullopt},
        // Not where the format puts it; finding it would mean reading every row.
        ClaimCase{"AfterTheRows", sheet("", R"(<dimension ref="A1:X7"/>)"), std::nullopt},
        // The rows are never parsed: damage in them is the walk's to report.
        ClaimCase{"DamageAfterTheHead",
                  std::string(R"(<worksheet xmlns=")") + main_ns +
                      R"("><dimension ref="A1:X7"/><sheetData><row r="5"><c r="A5"><v>1</v></c></row><<<)",
                  7}),
    [](const ::testing::TestParamInfo<ClaimCase>& c) { return std::string(c.param.label); });

TEST(DeclaredLastRowTest, UnreadableHeadIsLeftToTheWalk) {
    TempFolder folder;
    const InputWorkbook workbook = workbook_with_line_sheet(
        folder, R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "b">]><worksheet/>)");
    // The DOCTYPE makes the head unreadable, yet asking for the claim gives an empty result and no
    // exception. The same workbook then throws InputError once its lines are walked, so the error
    // is not lost.
    EXPECT_EQ(workbook.declared_last_row(), std::nullopt);
    EXPECT_THROW(walk_lines(workbook), InputError);
}

TEST(LastRowOfRange, TakesTheRowOfTheRangesLastCell) {
    // XFD1048576 is the very last cell of a sheet, so the upper limit is inclusive. A single cell
    // counts as its own last cell, while a missing end or a third cell leaves no row.
    EXPECT_EQ(last_row_of_range("A1:XFD1048576"), 1048576);
    EXPECT_EQ(last_row_of_range("C3"), 3);
    EXPECT_EQ(last_row_of_range(""), std::nullopt);
    EXPECT_EQ(last_row_of_range("A1:"), std::nullopt);
    EXPECT_EQ(last_row_of_range("A1:B2:C3"), std::nullopt);
}

}  // namespace
}  // namespace fiche::test
