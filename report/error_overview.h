#pragma once
// The overview sheet "Fouten" of the marked workbook: a heading row, then
// one row per failure in report order with the sheet, the cell in the
// spreadsheet's own notation (D17) linked to that cell, the field, the value
// and the message. Texts are written inline, so the shared strings stay as
// they are.

#include <cstdint>
#include <string>
#include <vector>

#include "report/cell_notes.h"

namespace fiche {

struct OverviewRow {
    std::string sheet;         // the sheet's name; empty when the workbook lacks it
    std::vector<CellAt> cells; // the first one is linked; empty for no cell
    std::string field;
    std::string value;
    std::string message;
};

// The rows a sheet can hold below its heading; failures past it are summed
// up in the last row.
inline constexpr std::size_t overview_max_rows = 1048575;

// The whole worksheet part. `selected` makes it the sheet shown on opening.
std::string overview_sheet_xml(const std::vector<OverviewRow>& rows, int heading_style, int link_style, bool selected);

// "'Blad 1'!D17": a link location inside the workbook.
std::string sheet_location(const std::string& sheet, const CellAt& cell);

// At most `units` UTF-16 code units of `text` (a cell holds 32,767), cut on a
// character boundary.
std::string cut_to_cell_length(const std::string& text, std::size_t units = 32767);

}  // namespace fiche
