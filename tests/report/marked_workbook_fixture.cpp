/*
 * Builds a small xlsx package from literal XML and supplies the failures to mark in it.
 * write_fixture_workbook composes each part as a string, with rels and note_shape for the repeated
 * pieces, and hands them all to write_zip. The parts refer to one another by relationship id,
 * shared string index, style index and part path, so a change in one part usually needs a matching
 * change in another. fixture_failures names cells by position in these same sheets and depends on
 * which rows and cells they hold.
 */
#include "tests/report/marked_workbook_fixture.h"

#include "tests/support/raw_xlsx.h"

namespace fiche::test {
namespace {

constexpr const char* xml_head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr const char* worksheet_open =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
constexpr const char* margins = R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)";
// Common start of the relationship types; rels appends the last word, such as worksheet or
// comments.
constexpr const char* rel_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Each entry holds an id, the last word of the type, and a target, in that order. The texts go
// into the XML unescaped, so they must not hold quotes, ampersands or angle brackets.
std::string rels(const std::vector<std::vector<std::string>>& entries) {
    std::string xml = std::string(xml_head) +
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const auto& e : entries)
        xml += R"(<Relationship Id=")" + e[0] + R"(" Type=")" + rel_type + e[1] + R"(" Target=")" + e[2] + R"("/>)";
    return xml + "</Relationships>";
}

// Row and column count from zero here, unlike the cell references in the comments part: row 3 and
// column 2 stand for C4. The anchor is the same for each shape, since only the row and column tie
// a shape to its cell.
std::string note_shape(int id, int row, int column) {
    return R"(<v:shape id="_x0000_s)" + std::to_string(id) +
           R"(" type="#_x0000_t202" style="position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt;z-index:1;visibility:hidden" fillcolor="#ffffe1" o:insetmode="auto">)"
           R"(<v:fill color2="#ffffe1"/><v:shadow on="t" color="black" obscured="t"/><v:path o:connecttype="none"/>)"
           R"(<v:textbox style="mso-direction-alt:auto"><div style="text-align:left"></div></v:textbox>)"
           R"(<x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>3, 15, 2, 10, 5, 15, 6, 4</x:Anchor>)"
           R"(<x:AutoFill>False</x:AutoFill><x:Row>)" +
           std::to_string(row) + "</x:Row><x:Column>" + std::to_string(column) + "</x:Column></x:ClientData></v:shape>";
}

}  // namespace

void write_fixture_workbook(const std::filesystem::path& path) {
    // Cells with t="s" hold an index into the shared strings list below, so C9 with index 3 reads
    // "Firma & Zonen <bvba>". C25 holds a formula together with its cached result. Rows 10 to 24
    // are absent, so a failure on C21 needs a row that has to be created between two others. The
    // legacyDrawing id must match the vmlDrawing entry in this sheet's relationships.
    const std::string general = std::string(xml_head) + worksheet_open +
        R"(<dimension ref="A1:C25"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
        R"(<cols><col min="1" max="1" width="30" customWidth="1"/><col min="3" max="3" width="45.5" customWidth="1"/></cols>)"
        R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
        R"(<row r="3"><c r="B3" t="s"><v>1</v></c><c r="C3"><v>2022</v></c></row>)"
        R"(<row r="4"><c r="C4" t="s"><v>2</v></c></row>)"
        R"(<row r="9"><c r="C9" t="s"><v>3</v></c></row>)"
        R"(<row r="25"><c r="C25"><f>1+1</f><v>2</v></c></row></sheetData>)" +
        margins + R"(<legacyDrawing r:id="rId1"/></worksheet>)";
    // The gaps are deliberate material for the failures: row 7 is present but empty, row 8 is
    // absent, and row 6 stops at S6. The declared dimension ends at column V, so a mark on X6
    // falls outside it. D5 is an inline string, while the other texts are shared. Styles 1 and 2
    // point at the number format and the date format in the styles part.
    const std::string lines = std::string(xml_head) + worksheet_open +
        R"(<dimension ref="A4:V9"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
        R"(<cols><col min="1" max="24" width="14.7109375" customWidth="1"/></cols>)"
        R"(<sheetData><row r="4"><c r="A4" t="s"><v>4</v></c><c r="D4" t="s"><v>5</v></c></row>)"
        R"(<row r="5"><c r="A5" t="s"><v>6</v></c><c r="D5" t="inlineStr"><is><t>Peeters</t></is></c><c r="N5" s="1"><v>1250.5</v></c></row>)"
        R"(<row r="6"><c r="A6" t="s"><v>7</v></c><c r="N6" s="1"><v>100</v></c><c r="O6" s="1"><v>50</v></c><c r="S6" s="1"><v>999</v></c></row>)"
        R"(<row r="7"/>)"
        R"(<row r="9"><c r="A9" t="s"><v>8</v></c><c r="V9" s="2"><v>45000</v></c></row></sheetData>)" +
        margins + "</worksheet>";
    // No failure names a cell on this sheet, so it can show that an untouched sheet is carried
    // over. Its text is inline and does not depend on the shared strings.
    const std::string notes_sheet = std::string(xml_head) + worksheet_open +
        R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Niet ingelezen</t></is></c></row></sheetData></worksheet>)";

    // The first note has its text directly in the text element and the second wraps it in a run,
    // so a reader of existing notes meets both forms. The texts come from fixture_existing_notes,
    // which the tests compare with, and are inserted unescaped, so they must stay free of markup
    // characters.
    const std::string comments = std::string(xml_head) +
        R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>Boekhouding</author></authors><commentList>)"
        R"(<comment ref="C4" authorId="0"><text><t>)" + fixture_existing_notes[0].second + R"(</t></text></comment>)"
        R"(<comment ref="C9" authorId="0"><text><r><t>)" + fixture_existing_notes[1].second + R"(</t></r></text></comment>)"
        R"(</commentList></comments>)";
    // A classic note needs a VML shape besides its entry in the comments part. The two shapes
    // belong to C4 and C9, and their numbers fall in the block from 1024 to 2047 that the idmap
    // value 1 claims for this sheet.
    const std::string drawing =
        R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">)"
        R"(<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>)"
        R"(<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">)"
        R"(<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>)" +
        note_shape(1025, 3, 2) + note_shape(1026, 8, 2) + "</xml>";

    // activeTab and localSheetId count sheets from zero, so both 1s mean Fische28150, the sheet
    // that also carries tabSelected. Notities uses rId5 because rId3 and rId4 belong to the shared
    // strings and the styles.
    const std::string workbook = std::string(xml_head) +
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<bookViews><workbookView activeTab="1"/></bookViews><sheets>)"
        R"(<sheet name="Algemeen" sheetId="1" r:id="rId1"/><sheet name="Fische28150" sheetId="2" r:id="rId2"/>)"
        R"(<sheet name="Notities" sheetId="3" r:id="rId5"/></sheets>)"
        R"(<definedNames><definedName name="_xlnm.Print_Area" localSheetId="1">Fische28150!$A$4:$X$9</definedName></definedNames>)"
        R"(</workbook>)";
    // The VML drawing has no override and gets its type from the vml extension. The other parts
    // under xl would otherwise fall back to plain application/xml.
    const std::string content_types = std::string(xml_head) +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(<Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/>)"
        "</Types>";

    // Relationship targets are relative to the folder of the part that owns them:
    // "../comments1.xml" from xl/worksheets leads to xl/comments1.xml. The order of the shared
    // strings fixes the indexes used in the sheets, so new texts belong at the end.
    write_zip(path, {
        {"[Content_Types].xml", content_types},
        {"_rels/.rels", rels({{"rId1", "officeDocument", "xl/workbook.xml"}})},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                             {"rId2", "worksheet", "worksheets/sheet2.xml"},
                                             {"rId3", "sharedStrings", "sharedStrings.xml"},
                                             {"rId4", "styles", "styles.xml"},
                                             {"rId5", "worksheet", "worksheets/sheet3.xml"}})},
        {"xl/worksheets/sheet1.xml", general},
        {"xl/worksheets/sheet2.xml", lines},
        {"xl/worksheets/sheet3.xml", notes_sheet},
        {"xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "vmlDrawing", "../drawings/vmlDrawing1.vml"},
                                                      {"rId2", "comments", "../comments1.xml"}})},
        {"xl/comments1.xml", comments},
        {"xl/drawings/vmlDrawing1.vml", drawing},
        {"xl/sharedStrings.xml", raw_shared_strings({"Algemene gegevens", "Inkomstenjaar", "BELCOTAX",
                                                     "Firma & Zonen <bvba>", "Nationaal nummer", "Naam",
                                                     "85073003328", "00000000097", "12345678901"})},
        {"xl/styles.xml", raw_styles({{164, "#,##0.00"}}, {0, 164, 14})},
    });
}

// A cell is a row counted from one and a column counted from zero: {3, 2} is C3 and {6, 23} is X6.
// The sheet is an index or a name, and both forms occur. The creation date has no cell at all, C9
// already has a note, C21, A7, A8 and X6 are not in the sheet XML, and N6 is named by two
// failures. The total lists S6 before N6 and O6, which makes S6 the cell its link leads to.
std::vector<MarkedFailure> fixture_failures() {
    return {
        {0, {{3, 2}}, "v0002_inkomstenjaar", "2022", {"De waarde moet 2023 zijn."}},
        {0, {}, "v0011_aanmaakdatum", "31-02-2024", {"Geen geldige datum."}},
        {0, {{9, 2}}, "v0014_naam", "Firma & Zonen <bvba>", {"Te lang.", "Ongeldige tekens: & < >"}},
        {0, {{21, 2}}, "v0030_nationaalnummer", "None", {"Dit veld is verplicht."}},
        {1, {{5, 3}}, "f2013_naam", "Peeters", {"Naam en voornaam horen apart."}},
        {std::string("Fische28150"), {{6, 23}}, "f50_2099_comment", "None", {"Vul een opmerking in."}},
        {1, {{6, 18}, {6, 13}, {6, 14}}, "f50_2064_totaal", "999", {"Het totaal is niet de som van de bedragen."}},
        {1, {{7, 0}}, "f2011_nationaalnr", "None", {"Dit veld is verplicht."}},
        {1, {{8, 0}}, "f2011_nationaalnr", "None", {"Dit veld is verplicht."}},
        {1, {{6, 13}}, "f50_2060_commissies", "100", {"Bedrag buiten de grenzen."}},
    };
}

}  // namespace fiche::test
