#pragma once
// Writes .xlsx packages from raw part texts, so a test controls exactly how
// each cell is stored (t="n" with "42" or "42.0", inline or shared strings,
// missing r attributes, odd part names...), which a spreadsheet library
// would decide for it.
//
// Typical use:
//   RawWorkbook wb;
//   wb.line_sheet_data = R"(<row r="5"><c r="A5"><v>42</v></c></row>)";
//   write_raw_xlsx(folder / "in.xlsx", wb);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiche::test {

// One zip entry: the part name as stored in the zip (no leading "/") and its bytes.
using RawPart = std::pair<std::string, std::string>;

// Zips `parts` (deflated, in the given order) into a new file at `target`,
// replacing any file there. Throws std::runtime_error when libzip fails.
void write_zip(const std::filesystem::path& target, const std::vector<RawPart>& parts);

// A minimal two-sheet workbook: xl/worksheets/sheet1.xml is the general-data
// sheet, sheet2.xml the line sheet, each holding the given <sheetData> inner
// XML. The optional parts are left out of the package when not set.
struct RawWorkbook {
    std::string general_sheet_data;
    std::string line_sheet_data;
    std::string line_sheet_columns;              // inner XML of the line sheet's <cols>; none when empty
    std::optional<std::string> shared_strings;  // whole xl/sharedStrings.xml
    std::optional<std::string> styles;          // whole xl/styles.xml
    std::optional<std::string> workbook_xml;    // replaces the generated xl/workbook.xml
    bool date1904 = false;                      // ignored when workbook_xml is set
};

// The parts of `workbook` (content types, rels, workbook, sheets, optional
// parts), for tests that want to change or add a part before zipping.
std::vector<RawPart> raw_xlsx_parts(const RawWorkbook& workbook);

void write_raw_xlsx(const std::filesystem::path& target, const RawWorkbook& workbook);

// A whole worksheet part around the given <sheetData> inner XML, with a
// <cols> element holding `columns` before it when that is not empty.
std::string raw_sheet_xml(std::string_view sheet_data, std::string_view columns = {});

// xl/sharedStrings.xml holding each text as one plain <si><t>; the texts are
// XML-escaped, so pass them as they should read back.
std::string raw_shared_strings(const std::vector<std::string>& texts);

// xl/styles.xml with the given custom number formats (id, format code) and one
// cellXfs entry per number-format id in `cell_format_ids`: style index i of a
// cell (s="i") then uses format cell_format_ids[i].
std::string raw_styles(const std::vector<std::pair<int, std::string>>& custom_formats,
                       const std::vector<int>& cell_format_ids);

// "&amp;", "&lt;", "&gt;", "&quot;" for XML text and attribute values.
std::string xml_escape(std::string_view text);

}  // namespace fiche::test
