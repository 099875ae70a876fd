/*
 * Writes each variant's raw workbook to a temporary folder, lets write_marked_workbook turn it
 * into a marked copy with one shared list of failures, and reads that copy back through openpyxl.
 * The copy must hold three sheets: the overview first, then the two original sheets in their old
 * order. A failure's sheet index 0 is therefore found at names[1] and index 1 at names[2]. The
 * checks use the sheet names read back from the copy, so the same assertions serve every variant.
 */
#include <gtest/gtest.h>

#include "report/marked_workbook.h"
#include "tests/report/python_tools.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"

namespace fiche {
namespace {

using test::TempFolder;

struct Variant {
    const char* name;
    test::RawWorkbook workbook;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Variant& c, std::ostream* out) { *out << c.name; }

class MarkedWorkbookVariant : public ::testing::TestWithParam<Variant> {};

// Workbooks unlike the usual one: no styles part at all, a sheet name that
// needs quoting in a link, a sheet called "Fouten" already, empty sheets.
TEST_P(MarkedWorkbookVariant, MarksTheNamedCellsAndLinksThem) {
    const TempFolder folder;
    test::RawWorkbook workbook = GetParam().workbook;
    test::write_raw_xlsx(folder / "in.xlsx", workbook);
    // A failure gives its sheet by index from 0 or by name, and its cells as row from 1 and column
    // from 0: {3, 2} must come out as C3, and {5, 0} with {5, 1} as A5 and B5. The last two point
    // to sheets that do not exist, once by name and once by index.
    const std::vector<MarkedFailure> failures{
        {0, {{3, 2}}, "v0002_inkomstenjaar", "None", {"Verplicht."}},
        {1, {{5, 0}, {5, 1}}, "f50_2110_kbonbr", "12", {"Geen geldig nummer."}},
        {std::string("Bestaat niet"), {{1, 0}}, "veld", "x", {"Onbekend blad."}},
        {7, {{1, 0}}, "veld", "y", {"Onbekend blad."}},
    };
    write_marked_workbook(folder / "in.xlsx", failures, folder / "uit.xlsx");

    // The output serves as both original and copy, because this test does not look at the
    // comparison in `same`.
    const auto seen = test::inspect_workbook(folder / "uit.xlsx", folder / "uit.xlsx", "FFFF8080");
    ASSERT_TRUE(seen);
    const auto& names = seen->sheet_names;
    ASSERT_EQ(names.size(), 3u);
    const std::string general = names[1];
    const std::string lines = names[2];
    // The overview's name differs from every other sheet's.
    EXPECT_NE(names[0], general);
    EXPECT_NE(names[0], lines);
    EXPECT_EQ(names[0].rfind("Fouten", 0), 0u);

    const std::set<std::string> general_cells{"C3"};
    const std::set<std::string> line_cells{"A5", "B5"};
    // The reader makes an entry for each sheet after the first, so at() gives an empty set for a
    // sheet without notes and throws only for an unknown sheet.
    const auto noted = [&](const std::string& sheet) {
        std::set<std::string> cells;
        for (const auto& [cell, text] : seen->notes.at(sheet)) cells.insert(cell);
        return cells;
    };
    EXPECT_EQ(noted(general), general_cells);
    EXPECT_EQ(seen->marked.at(general), general_cells);
    EXPECT_EQ(noted(lines), line_cells);
    EXPECT_EQ(seen->marked.at(lines), line_cells);

    const auto& links = seen->overview;
    ASSERT_EQ(links.size(), failures.size());
    // Inside a quoted sheet name an apostrophe is doubled: Lijnen d'Or becomes 'Lijnen d''Or'!
    // before the cell.
    const auto quoted = [](const std::string& name) {
        std::string out = "'";
        for (const char c : name) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'!";
    };
    EXPECT_EQ(links[0].at(5), quoted(general) + "C3");
    EXPECT_EQ(links[1].at(1), "A5, B5");
    // A failure with several cells lists them all in column B, but its link leads to the first
    // one.
    EXPECT_EQ(links[1].at(5), quoted(lines) + "A5");
    // A sheet the workbook lacks is named but neither marked nor linked.
    EXPECT_EQ(links[2].at(0), "Bestaat niet");
    EXPECT_FALSE(links[2].at(5));
    EXPECT_FALSE(links[3].at(0));
    EXPECT_FALSE(links[3].at(5));
}

// C3 exists already and only needs a mark, while the second sheet's row 5 holds just C5, so A5 and
// B5 have to be added in front of it.
test::RawWorkbook with_names(const std::string& general, const std::string& lines) {
    test::RawWorkbook workbook;
    workbook.general_sheet_data = R"(<row r="3"><c r="C3"><v>1</v></c></row>)";
    workbook.line_sheet_data = R"(<row r="5"><c r="C5"><v>2</v></c></row>)";
    workbook.workbook_xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name=")" + test::xml_escape(general) + R"(" sheetId="1" r:id="rId1"/><sheet name=")" +
        test::xml_escape(lines) + R"(" sheetId="2" r:id="rId2"/></sheets></workbook>)";
    return workbook;
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, MarkedWorkbookVariant,
    ::testing::Values(Variant{"NoStylesPart", with_names("Algemeen", "Fische28150")},
                      Variant{"QuotedSheetNames", with_names("Blad & co", "Lijnen d'Or")},
                      Variant{"OverviewNameTaken", with_names("fouten", "Fische28150")},
                      Variant{"EmptySheets", [] {
                                  test::RawWorkbook workbook;
                                  workbook.styles = test::raw_styles({}, {0});
                                  return workbook;
                              }()}),
    [](const ::testing::TestParamInfo<Variant>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace fiche
