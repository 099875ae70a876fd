/*
 * Writes the worksheet XML of the failure list as one string, from top to bottom in the order the
 * schema prescribes. overview_sheet_xml walks the rows once, sending each text through
 * append_text_cell and collecting the links on the side, because they belong behind the sheet
 * data. The cell reference in a link comes from sheet_location, and cut_to_cell_length keeps each
 * text within what a cell can hold.
 */
#include "report/error_overview.h"

#include <algorithm>
#include <array>

#include "report/sheet_marking.h"
#include "report/xml_pieces.h"
#include "xlsx/cell_reference.h"
#include "xlsx/reader_errors.h"

namespace fiche {
namespace {

constexpr std::array<const char*, 5> headings{"Blad", "Cel", "Veld", "Waarde", "Melding"};
constexpr std::array<int, 5> widths{20, 12, 32, 30, 90};

// Gives "D17, E17" for two cells. No cells give an empty text, for which append_text_cell writes
// nothing.
std::string cell_names(const std::vector<CellAt>& cells) {
    std::string out;
    for (const CellAt& cell : cells) {
        if (!out.empty()) out += ", ";
        out += column_letters(cell.second) + std::to_string(cell.first);
    }
    return out;
}

void append_text_cell(std::string& out, int column, std::size_t row, const std::string& text, int style) {
    if (text.empty()) return;
    out += "<c r=\"";
    out += column_letters(column);
    out += std::to_string(row);
    out += "\" t=\"inlineStr\"";
    if (style != 0) out += " s=\"" + std::to_string(style) + "\"";
    out += "><is><t xml:space=\"preserve\">";
    // Cutting comes before escaping, so the cut cannot land inside an escape sequence.
    out += xml_escaped(spreadsheet_text(cut_to_cell_length(text)));
    out += "</t></is></c>";
}

}  // namespace

std::string cut_to_cell_length(const std::string& text, std::size_t units) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 sequence tells its length, so the loop steps over whole
        // characters.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Four-byte characters take two UTF-16 units. With a limit of 3 and two such characters,
        // the first brings `used` to 2 and the second would bring it to 4, so the cut falls after
        // 4 bytes.
        const std::size_t cost = length == 4 ? 2 : 1;
        if (used + cost > units) break;
        used += cost;
        i += length;
    }
    // A sequence broken off at the end of the text can carry i past the size.
    return text.substr(0, std::min(i, text.size()));
}

std::string sheet_location(const std::string& sheet, const CellAt& cell) {
    std::string quoted = "'";
    // An apostrophe inside a quoted sheet name is doubled: Jan's becomes 'Jan''s'.
    for (const char c : sheet) {
        quoted.push_back(c);
        if (c == '\'') quoted.push_back('\'');
    }
    quoted += "'!";
    return quoted + column_letters(cell.second) + std::to_string(cell.first);
}

std::string overview_sheet_xml(const std::vector<OverviewRow>& rows, int heading_style, int link_style, bool selected) {
    // When not everything fits, one row is given up for the closing message. With 1,048,580
    // failures 1,048,574 are listed, and row 1,048,576, the last a sheet has, reports the other 6.
    const std::size_t listed = rows.size() <= overview_max_rows ? rows.size() : overview_max_rows - 1;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    out += "<dimension ref=\"A1:E" + std::to_string(1 + listed + (listed < rows.size() ? 1 : 0)) + "\"/>";
    out += "<sheetViews><sheetView";
    if (selected) out += " tabSelected=\"1\"";
    out += " workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        out += "<col min=\"" + std::to_string(i + 1) + "\" max=\"" + std::to_string(i + 1) + "\" width=\"" +
               std::to_string(widths[i]) + "\" customWidth=\"1\"/>";
    }
    out += "</cols><sheetData><row r=\"1\">";
    for (std::size_t i = 0; i < headings.size(); ++i)
        append_text_cell(out, static_cast<int>(i + 1), 1, headings[i], heading_style);
    out += "</row>";

    std::string links;
    for (std::size_t i = 0; i < listed; ++i) {
        const OverviewRow& row = rows[i];
        const std::size_t r = i + 2;
        out += "<row r=\"" + std::to_string(r) + "\">";
        append_text_cell(out, 1, r, row.sheet, 0);
        // A link needs both a sheet and a cell to go to; otherwise the names stay plain text.
        const bool linked = !row.cells.empty() && !row.sheet.empty();
        append_text_cell(out, 2, r, cell_names(row.cells), linked ? link_style : 0);
        append_text_cell(out, 3, r, row.field, 0);
        append_text_cell(out, 4, r, row.value, 0);
        append_text_cell(out, 5, r, row.message, 0);
        out += "</row>";
        if (linked) {
            links += "<hyperlink ref=\"B" + std::to_string(r) + "\" location=\"" +
                     xml_escaped(sheet_location(row.sheet, row.cells.front())) + "\" display=\"" +
                     xml_escaped(cell_names(row.cells)) + "\"/>";
        }
    }
    if (listed < rows.size()) {
        const std::size_t r = listed + 2;
        out += "<row r=\"" + std::to_string(r) + "\">";
        append_text_cell(out, 5, r,
                         "En nog " + std::to_string(rows.size() - listed) +
                             " fouten die dit blad niet kan bevatten: zie het foutenrapport.",
                         0);
        out += "</row>";
    }
    out += "</sheetData>";
    // An empty hyperlinks element is not valid, so it is left out when nothing is linked.
    if (!links.empty()) out += "<hyperlinks>" + links + "</hyperlinks>";
    out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    out += "</worksheet>";
    return out;
}

}  // namespace fiche
