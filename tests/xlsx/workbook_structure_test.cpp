// Finding the sheets and the general data in packages laid out in the
// different ways spreadsheet programs write them.

#include <gtest/gtest.h>

#include <array>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Ends in a slash, so that a short type name such as "worksheet" can be put straight after it.
constexpr const char* rel_prefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The text sits in the cell itself, so these sheets need no shared strings part. Only the text is
// escaped; the reference goes in as given.
std::string inline_cell(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xml_escape(text) + "</t></is></c>";
}

// Takes triples of id, short type and target, and keeps their order in the XML. Nothing is
// escaped, so the values must be free of quotes, "&" and "<".
std::string relationships(const std::vector<std::array<std::string, 3>>& rels) {
    std::string xml = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const auto& [id, type, target] : rels)
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + rel_prefix + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// Takes pairs of sheet name and relationship id. The order of the list is the order of the sheets
// in the workbook, and sheetId simply counts along from 1.
std::string workbook_with_sheets(const std::vector<std::pair<std::string, std::string>>& name_and_id) {
    std::string xml = std::string(R"(<?xml version="1.0"?><workbook xmlns=")") + main_ns +
                      R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    int sheet_id = 1;
    for (const auto& [name, id] : name_and_id)
        xml += "<sheet name=\"" + name + "\" sheetId=\"" + std::to_string(sheet_id++) + "\" r:id=\"" + id + "\"/>";
    return xml + "</sheets></workbook>";
}

// The two sheets carry different texts in different cells, so a test notices when the reader takes
// the one for the other.
const std::string general_row3 = "<row r=\"3\">" + inline_cell("C3", "algemeen") + "</row>";
const std::string line_row5 = "<row r=\"5\">" + inline_cell("A5", "lijn") + "</row>";

// Passes only if the first worksheet was taken as the general sheet and the second as the line
// sheet. The packages below differ in layout but hold these same two rows, so they can share this
// check.
void expect_general_and_line(const InputWorkbook& workbook) {
    EXPECT_EQ(workbook.general_data().v0002_inkomstenjaar, CellValue::text("algemeen"));
    const auto lines = walk_lines(workbook);
    // Stops here when the count is wrong, since the next line would otherwise index an empty
    // vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line[0], CellValue::text("lijn"));
}

// Each cell that is read holds a value of its own, and cells around them hold decoys: C1, C6 and
// C26 in the same column, B3 and D3 in the same row. A reader that is off by one row or column
// would show one of those texts or leave a field empty.
TEST(GeneralData, ReadsOnlyTheFixedCellsOfColumnC) {
    std::string rows;
    const auto add_row = [&](int row, const std::string& cells) {
        rows += "<row r=\"" + std::to_string(row) + "\">" + cells + "</row>";
    };
    add_row(1, inline_cell("C1", "titel"));
    add_row(3, inline_cell("B3", "links") + "<c r=\"C3\"><v>2023</v></c>" + inline_cell("D3", "rechts"));
    add_row(4, inline_cell("C4", "BELCOTAX"));
    add_row(5, "<c r=\"C5\"><v>1</v></c>");
    add_row(6, inline_cell("C6", "niet gelezen"));
    // The text of each cell names its row, "c9" to "c14", so a failed comparison shows at once
    // which row a field was taken from.
    for (int row = 9; row <= 14; ++row) add_row(row, inline_cell("C" + std::to_string(row), "c" + std::to_string(row)));
    add_row(19, inline_cell("C19", "Jan Peeters"));
    add_row(20, inline_cell("C20", "jan@voorbeeld.be"));
    // C21 stays unfilled.
    add_row(25, "<c r=\"C25\"><v>7</v></c>");
    add_row(26, inline_cell("C26", "niet gelezen"));

    TempFolder folder;
    RawWorkbook raw;
    raw.general_sheet_data = rows;
    const InputWorkbook workbook = open_raw(folder, raw);
    const GeneralData& g = workbook.general_data();
    // Numbers must arrive as integers and inline texts as text; the comparison covers the kind of
    // value as well as its content.
    EXPECT_EQ(g.v0002_inkomstenjaar, CellValue::integer(2023));
    EXPECT_EQ(g.v0010_bestandtype, CellValue::text("BELCOTAX"));
    EXPECT_EQ(g.v0012_sequentieelnr, CellValue::integer(1));
    EXPECT_EQ(g.v0014_naam, CellValue::text("c9"));
    EXPECT_EQ(g.v0015_adres, CellValue::text("c10"));
    EXPECT_EQ(g.v0016_postcode, CellValue::text("c11"));
    EXPECT_EQ(g.v0017_gemeente, CellValue::text("c12"));
    EXPECT_EQ(g.v0018_telefoonnummer, CellValue::text("c13"));
    // The fields do not follow the rows by number: v0024 comes from row 14, before v0021 in row 19
    // and v0023 in row 20.
    EXPECT_EQ(g.v0024_nationaalnr, CellValue::text("c14"));
    EXPECT_EQ(g.v0021_contactpersoon, CellValue::text("Jan Peeters"));
    EXPECT_EQ(g.v0023_emailadres, CellValue::text("jan@voorbeeld.be"));
    // A cell that is absent from the XML gives an empty value and not an error.
    EXPECT_TRUE(g.v0030_nationaalnummer.is_empty());
    EXPECT_EQ(g.a1007_division, CellValue::integer(7));
}

// Part names that do not follow the sheet order, an absolute and a relative
// target, a chartsheet between the two worksheets, and a third worksheet so
// broken that reading it would fail: it is never read.
TEST(SheetOrder, FollowsTheWorkbookNotThePartNames) {
    RawWorkbook raw;
    auto parts = raw_xlsx_parts(raw);
    // Drops the standard sheets but keeps the rest of the package, so that the parts added below
    // decide which name holds which sheet.
    std::erase_if(parts, [](const RawPart& part) { return part.first.starts_with("xl/worksheets/"); });
    for (auto& [name, content] : parts) {
        // The order that counts is the one given here: rId7, rId8, rId9, rId10. The chartsheet in
        // second place must be passed over, which makes rId9 the line sheet.
        if (name == "xl/workbook.xml")
            content = workbook_with_sheets({{"Algemeen", "rId7"}, {"Grafiek", "rId8"}, {"Fische28150", "rId9"},
                                            {"Derde", "rId10"}});
        // Listed in the opposite order to the workbook, so a reader that went by the order of the
        // relationships would start with the broken sheet.
        if (name == "xl/_rels/workbook.xml.rels")
            content = relationships({{"rId10", "worksheet", "worksheets/sheet1.xml"},
                                     {"rId9", "worksheet", "./sheets/../worksheets/sheet3.xml"},
                                     {"rId8", "chartsheet", "chartsheets/sheet1.xml"},
                                     {"rId7", "worksheet", "/xl/worksheets/sheet2.xml"}});
    }
    // Following the ids, rId7 leads to sheet2.xml and rId9 to sheet3.xml. Going by part name would
    // start at sheet1.xml, the broken one.
    parts.emplace_back("xl/worksheets/sheet2.xml", raw_sheet_xml(general_row3));
    parts.emplace_back("xl/worksheets/sheet3.xml", raw_sheet_xml(line_row5));
    parts.emplace_back("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"5\"><c><v>broken");
    parts.emplace_back("xl/chartsheets/sheet1.xml", "<chartsheet/>");

    TempFolder folder;
    write_zip(folder / "order.xlsx", parts);
    expect_general_and_line(InputWorkbook::open(folder / "order.xlsx"));
}

// A macro module as Excel saves it: a sheet entry with an empty r:id. It
// is not among the two sheets read, so it is skipped; so is a later sheet
// whose part is missing.
TEST(SheetOrder, UnresolvableSheetsAfterTheTwoReadAreSkipped) {
    RawWorkbook raw;
    raw.general_sheet_data = general_row3;
    raw.line_sheet_data = line_row5;
    auto parts = raw_xlsx_parts(raw);
    for (auto& [name, content] : parts) {
        // Three sheets after the first two cannot be resolved, each in its own way: an empty r:id,
        // no r:id at all, and an id whose part is not in the package. The module has sheetId 2 and
        // the line sheet 3, so sorting by sheetId instead of keeping the listed order would also
        // go wrong here.
        if (name == "xl/workbook.xml")
            content = std::string(R"(<?xml version="1.0"?><workbook xmlns=")") + main_ns +
                      R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
                      R"(<sheet name="Algemeen" sheetId="1" r:id="rId1"/><sheet name="Fische28150" sheetId="3" r:id="rId2"/>)"
                      R"(<sheet name="Module" sheetId="2" r:id=""/><sheet name="Zonder" sheetId="4"/>)"
                      R"(<sheet name="Weg" sheetId="5" r:id="rId5"/></sheets></workbook>)";
        // rId5 has a relationship, but no entry called sheet9.xml is added to the package.
        if (name == "xl/_rels/workbook.xml.rels")
            content = relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                     {"rId2", "worksheet", "worksheets/sheet2.xml"},
                                     {"rId5", "worksheet", "worksheets/sheet9.xml"}});
    }
    TempFolder folder;
    write_zip(folder / "module.xlsx", parts);
    expect_general_and_line(InputWorkbook::open(folder / "module.xlsx"));
}

// Before the line sheet is found, a sheet that cannot be resolved may be
// the line sheet itself: reading the next one instead would be wrong.
TEST(SheetOrder, UnresolvableSheetAmongTheTwoReadIsRefused) {
    // The two entries fail at different steps. The empty id finds no relationship, so the message
    // ends in empty brackets; rId9 does find one, but the part it names is not there.
    const struct {
        const char* module_entry;
        const char* expected;
    } cases[] = {
        {R"(<sheet name="Module" sheetId="2" r:id=""/>)", R"(het blad "Module" verwijst naar een relatie die ontbreekt ())"},
        {R"(<sheet name="Module" sheetId="2" r:id="rId9"/>)", R"(het blad "Module" ontbreekt in het pakket (xl/worksheets/sheet9.xml))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module_entry);
        RawWorkbook raw;
        raw.general_sheet_data = general_row3;
        raw.line_sheet_data = line_row5;
        // The module entry stands between the general sheet and the line sheet, so the reader
        // meets it while it is still looking for the second one.
        raw.workbook_xml = std::string(R"(<?xml version="1.0"?><workbook xmlns=")") + main_ns +
                           R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
                           R"(<sheet name="Algemeen" sheetId="1" r:id="rId1"/>)" +
                           c.module_entry + R"(<sheet name="Fische28150" sheetId="3" r:id="rId2"/></sheets></workbook>)";
        auto parts = raw_xlsx_parts(raw);
        for (auto& [name, content] : parts)
            if (name == "xl/_rels/workbook.xml.rels")
                content = relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                         {"rId2", "worksheet", "worksheets/sheet2.xml"},
                                         {"rId9", "worksheet", "worksheets/sheet9.xml"}});
        TempFolder folder;
        write_zip(folder / "module.xlsx", parts);
        const std::string message = input_error_of(folder / "module.xlsx");
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// The workbook part is wherever the package relationships say, with every
// element and attribute under a namespace prefix, no shared strings and no styles.
TEST(SheetOrder, WorkbookPartThroughPackageRelationshipsWithPrefixes) {
    // The namespace declaration is repeated in each part, because a prefix holds only inside the
    // document that declares it.
    const std::string x = std::string("xmlns:x=\"") + main_ns + "\"";
    const std::string workbook =
        "<?xml version=\"1.0\"?><x:workbook " + x +
        " xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
        "<x:sheet name=\"A\" sheetId=\"1\" rel:id=\"s1\"/><x:sheet name=\"B\" sheetId=\"2\" rel:id=\"s2\"/>"
        "</x:sheets></x:workbook>";
    // Builds a sheet with a single cell. substr(1) takes the row number from the reference, "3"
    // from "C3", so it works only for columns of one letter. The row number is a prefixed
    // attribute and the cell's own r and t are not, so both forms are met. The text sits in a rich
    // text run, whose element is also called r.
    const auto prefixed_sheet = [&](const std::string& ref, const std::string& text) {
        return "<x:worksheet " + x + "><x:sheetData><x:row x:r=\"" + ref.substr(1) + "\"><x:c r=\"" + ref +
               "\" t=\"inlineStr\"><x:is><x:r><x:t>" + text + "</x:t></x:r></x:is></x:c></x:row></x:sheetData></x:worksheet>";
    };
    // The way through the package is _rels/.rels, then boek/hoofd.xml, then the relationships part
    // beside it, and from there the sheets, relative to boek. There is no xl/workbook.xml, so the
    // usual place cannot help a reader that ignores the package relationships.
    const std::vector<RawPart> parts = {
        {"_rels/.rels", relationships({{"rId1", "officeDocument", "/boek/hoofd.xml"}})},
        {"boek/hoofd.xml", workbook},
        {"boek/_rels/hoofd.xml.rels",
         relationships({{"s1", "worksheet", "bladen/een.xml"}, {"s2", "worksheet", "bladen/twee.xml"}})},
        {"boek/bladen/een.xml", prefixed_sheet("C3", "algemeen")},
        {"boek/bladen/twee.xml", prefixed_sheet("A5", "lijn")},
    };
    TempFolder folder;
    write_zip(folder / "prefixed.xlsx", parts);
    expect_general_and_line(InputWorkbook::open(folder / "prefixed.xlsx"));
}

TEST(SheetOrder, FallsBackToXlWorkbookWithoutPackageRelationships) {
    RawWorkbook raw;
    raw.general_sheet_data = general_row3;
    raw.line_sheet_data = line_row5;
    auto parts = raw_xlsx_parts(raw);
    // Without this part nothing says where the workbook is. The rest of the package stays as
    // built, so the sheets can be found only if the reader tries xl/workbook.xml by itself.
    std::erase_if(parts, [](const RawPart& part) { return part.first == "_rels/.rels"; });
    TempFolder folder;
    write_zip(folder / "norels.xlsx", parts);
    expect_general_and_line(InputWorkbook::open(folder / "norels.xlsx"));
}

}  // namespace
}  // namespace fiche::test
