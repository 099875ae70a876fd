/*
 * Checks how marks are spliced into the XML of a worksheet. Each marking test runs
 * scan_sheet_layout on the text, with the rows that will get marks, and passes the same text, the
 * layout and the SheetMarks to mark_sheet_xml. The table of layouts is judged by parsing the sheet
 * before and after with read_back and comparing the two. The separate tests cover the dimension,
 * the selected tab, the place of the notes drawing and the input that the scan refuses.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "xlsx/package_xml_scan.h"
#include "report/sheet_layout.h"
#include "report/sheet_marking.h"
#include "xlsx/cell_reference.h"

namespace fiche {
namespace {

constexpr const char* sheet_open =
    R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";

struct SpliceCase {
    const char* name;
    std::string xml;
    std::vector<std::pair<std::int64_t, int>> marked;  // row, column from 1
};

// Every cell as the parsed sheet holds it, in document order: reference,
// style and the rest of its content, plus the row numbers in order.
struct ReadBack {
    // Rows are kept apart from cells because a row may have none. Both lists are vectors, so wrong
    // order and duplicates stay visible, whereas the maps below hold one entry per position.
    std::vector<std::int64_t> rows;
    std::vector<std::pair<std::int64_t, int>> cells;
    std::map<std::pair<std::int64_t, int>, std::string> style;
    std::map<std::pair<std::int64_t, int>, std::string> content;
};

// Drops a namespace prefix, so "x:sheetData" and "sheetData" both give "sheetData".
std::string_view local(const char* name) {
    const std::string_view text(name);
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Works out each position the way a spreadsheet program would, with or without r attributes. A row
// without r, then r="2", then one without r are rows 1, 2 and 3. Uses EXPECT because ASSERT cannot
// be used in a function that returns a value.
ReadBack read_back(const std::string& xml) {
    pugi::xml_document document;
    const auto parsed = document.load_string(xml.c_str());
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << xml;
    ReadBack back;
    for (pugi::xml_node part : document.document_element().children()) {
        if (local(part.name()) != "sheetData") continue;
        std::int64_t number = 0;
        for (pugi::xml_node row : part.children()) {
            // A row without r follows the one before it, as a cell without r does.
            number = row.attribute("r") ? row.attribute("r").as_llong() : number + 1;
            back.rows.push_back(number);
            int column = 0;
            for (pugi::xml_node cell : row.children()) {
                // Only the column is taken from the reference; the row number comes from the
                // enclosing row. A cell without r is one column right of the cell before it, or in
                // column 1 at the start of a row.
                if (const char* r = cell.attribute("r").as_string(); *r != '\0') column = parse_cell_reference(r)->column;
                else ++column;
                const std::pair<std::int64_t, int> at{number, column};
                back.cells.push_back(at);
                back.style[at] = cell.attribute("s").as_string();
                std::string content;
                // Joins name and text of each child, then the type: a formula B5*2 with value 2
                // gives "f=B5*2;v=2;t=". The style stays out, so that a marked cell can change its
                // style and still compare equal here.
                for (pugi::xml_node child : cell.children()) content += std::string(child.name()) + "=" + child.text().get() + ";";
                content += std::string("t=") + cell.attribute("t").as_string();
                back.content[at] = content;
            }
        }
    }
    return back;
}

// Test names and failure messages show the case by its name.
void PrintTo(const SpliceCase& c, std::ostream* out) { *out << c.name; }

class SheetSplice : public ::testing::TestWithParam<SpliceCase> {};

// Runs for every layout in the table below, and compares parsed content instead of text, so the
// splice is free in how it writes its XML.
TEST_P(SheetSplice, MarksExactlyTheNamedCellsAndKeepsEverythingElse) {
    const SpliceCase& c = GetParam();
    std::set<std::int64_t> rows;
    SheetMarks marks;
    // Numbers from 40 up occur in none of the sample sheets and differ per cell, so a mark that is
    // missing or on the wrong cell shows. ExistingCells gives A5 40, D5 41 and E5 42.
    int style = 40;
    for (const auto& at : c.marked) {
        rows.insert(at.first);
        marks.cell_styles[at] = style++;
    }
    const SheetLayout layout = scan_sheet_layout(c.xml, rows);
    const std::string marked = mark_sheet_xml(c.xml, layout, marks);

    const ReadBack before = read_back(c.xml);
    const ReadBack after = read_back(marked);
    // Rows and cells stay in ascending order, as spreadsheet programs require.
    EXPECT_TRUE(std::is_sorted(after.rows.begin(), after.rows.end())) << marked;
    // is_sorted accepts equal neighbours, so this separately rules out a second row element with
    // the same number.
    EXPECT_TRUE(std::adjacent_find(after.rows.begin(), after.rows.end()) == after.rows.end()) << marked;
    EXPECT_TRUE(std::is_sorted(after.cells.begin(), after.cells.end())) << marked;
    // The marked cells carry their new style; every other cell is as it was.
    for (const auto& [at, new_style] : marks.cell_styles) {
        // Stops here when the cell is absent, because at() on the next line would throw.
        ASSERT_EQ(after.style.count(at), 1u) << at.first << "," << at.second << "\n" << marked;
        EXPECT_EQ(after.style.at(at), std::to_string(new_style));
    }
    for (const auto& at : before.cells) {
        ASSERT_EQ(after.content.count(at), 1u);
        EXPECT_EQ(after.content.at(at), before.content.at(at));
        if (marks.cell_styles.count(at) == 0) {
            EXPECT_EQ(after.style.at(at), before.style.at(at));
        }
    }
    // The marks add just the cells that were not there.
    // SelfClosingRowAndSheetDataWithoutRowNumbers has 3 cells and 3 marks, 2 of them on existing
    // cells, so 3 + (3 - 2) = 4. As `cells` is a vector, a cell written twice also breaks this
    // count.
    EXPECT_EQ(after.cells.size(), before.cells.size() + (marks.cell_styles.size() - [&] {
                                      std::size_t existing = 0;
                                      for (const auto& [at, s] : marks.cell_styles) existing += before.style.count(at);
                                      return existing;
                                  }()));
}

// Marks are {row, column}, both from 1, so {5, 24} is X5. EmptySheetData and PrefixedElements list
// theirs out of order, and the result must still be ascending. PrefixedElements also needs added
// rows and cells to carry the x: prefix, or a parser with namespaces would not take them for sheet
// content.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetSplice,
    ::testing::Values(
        SpliceCase{"ExistingCells",
                   std::string(sheet_open) +
                       R"(<sheetData><row r="5"><c r="A5" s="2" t="s"><v>0</v></c><c r="D5"><v>12.5</v></c>)"
                       R"(<c r="E5" s="3"/></row></sheetData></worksheet>)",
                   {{5, 1}, {5, 4}, {5, 5}}},
        SpliceCase{"MissingCellsBetweenAfterAndBefore",
                   std::string(sheet_open) +
                       R"(<sheetData><row r="5" spans="1:24"><c r="B5"><v>1</v></c><c r="F5"><f>B5*2</f><v>2</v></c></row></sheetData></worksheet>)",
                   {{5, 1}, {5, 4}, {5, 24}}},
        SpliceCase{"MissingRowsAboveBetweenAndBelow",
                   std::string(sheet_open) +
                       R"(<sheetData><row r="5"><c r="A5"><v>1</v></c></row><row r="9"><c r="A9"><v>2</v></c></row></sheetData></worksheet>)",
                   {{3, 3}, {7, 1}, {7, 2}, {12, 24}}},
        SpliceCase{"SelfClosingRowAndSheetDataWithoutRowNumbers",
                   std::string(sheet_open) +
                       R"(<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row r="2" /><row><c t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>)",
                   {{1, 2}, {2, 3}, {3, 1}}},
        SpliceCase{"EmptySheetData",
                   std::string(sheet_open) + R"(<dimension ref="A1"/><sheetData/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)",
                   {{4, 2}, {2, 5}}},
        SpliceCase{"PrefixedElements",
                   R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="2"><x:c r="C2" s='1'><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
                   {{2, 3}, {2, 1}, {3, 1}}}),
    [](const ::testing::TestParamInfo<SpliceCase>& param) { return std::string(param.param.name); });

TEST(SheetSplice, WidensTheDimensionAndAddsTheNotesDrawingInItsPlace) {
    const std::string xml = std::string(sheet_open) +
                            R"(<dimension ref="A1:C5"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
                            R"(<sheetData><row r="5"><c r="A5"><v>1</v></c></row></sheetData>)"
                            R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
                            R"(<tableParts count="0"/></worksheet>)";
    SheetMarks marks;
    // X7 lies outside A1:C5 in both directions, and row 7 does not exist yet. The dimension has to
    // grow to the larger column and the larger row, which gives A1:X7.
    marks.cell_styles[{7, 24}] = 9;
    marks.legacy_drawing_id = "rIdMark1";
    marks.deselect_tab = true;
    // The set given to the scan holds the row of every mark, here 7, just as the table test
    // collects its rows.
    const std::string marked = mark_sheet_xml(xml, scan_sheet_layout(xml, {7}), marks);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(marked.c_str())) << marked;
    const pugi::xml_node sheet = document.document_element();
    EXPECT_STREQ(sheet.child("dimension").attribute("ref").as_string(), "A1:X7");
    EXPECT_STREQ(sheet.child("sheetViews").child("sheetView").attribute("tabSelected").as_string(), "0");
    // <legacyDrawing> goes after pageMargins and before tableParts.
    std::vector<std::string> order;
    for (pugi::xml_node child : sheet.children()) order.emplace_back(child.name());
    const std::vector<std::string> expected_order{"dimension", "sheetViews", "sheetData", "pageMargins", "legacyDrawing",
                                                  "tableParts"};
    EXPECT_EQ(order, expected_order);
    // pugixml does not resolve namespaces, so the attribute is looked up by its literal name with
    // the prefix.
    EXPECT_STREQ(sheet.child("legacyDrawing").attribute("r:id").as_string(), "rIdMark1");
}

// The worksheet schema wants legacyDrawing after drawing and before controls. Here controls sits
// inside mc:AlternateContent, so the new element must go before the whole wrapper and not inside
// it.
TEST(SheetSplice, PutsTheNotesDrawingBeforeWrappedControls) {
    const std::string xml =
        std::string(sheet_open) +
        R"(<sheetData/><drawing xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId1"/>)"
        R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="x14"><controls/></mc:Choice></mc:AlternateContent></worksheet>)";
    SheetMarks marks;
    marks.legacy_drawing_id = "rIdMark1";
    const std::string marked = mark_sheet_xml(xml, scan_sheet_layout(xml, {}), marks);
    // The search is case-sensitive and includes the bracket, so "<drawing" does not match
    // "<legacyDrawing".
    const auto drawing = marked.find("<drawing");
    const auto legacy = marked.find("<legacyDrawing");
    const auto wrapped = marked.find("<mc:AlternateContent");
    ASSERT_NE(legacy, std::string::npos);
    EXPECT_LT(drawing, legacy);
    EXPECT_LT(legacy, wrapped);
}

// A worksheet may have only one legacyDrawing. The scan reports the id that is present, and
// marking keeps it and ignores the id offered in the marks.
TEST(SheetSplice, KeepsAnExistingLegacyDrawing) {
    const std::string xml =
        std::string(sheet_open) +
        R"(<sheetData/><legacyDrawing xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId7"/></worksheet>)";
    const SheetLayout layout = scan_sheet_layout(xml, {});
    EXPECT_EQ(layout.legacy_drawing_id, "rId7");
    SheetMarks marks;
    marks.legacy_drawing_id = "rIdMark1";
    const std::string marked = mark_sheet_xml(xml, layout, marks);
    EXPECT_EQ(marked.find("rIdMark1"), std::string::npos);
}

TEST(SheetSplice, RefusesWhatIsNoWorksheet) {
    // In order: another root element, a sheetData that is never closed, a document type
    // declaration, and a row numbered 0 although rows count from 1. Each must throw during the
    // scan, before anything is marked.
    for (const std::string& bad : {std::string("<workbook/>"), std::string(sheet_open) + "<sheetData>",
                                  std::string("<!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet><sheetData/></worksheet>"),
                                  std::string(sheet_open) + R"(<sheetData><row r="0"/></sheetData></worksheet>)"}) {
        EXPECT_THROW(scan_sheet_layout(bad, {}), PackageXmlError) << bad;
    }
}

}  // namespace
}  // namespace fiche
