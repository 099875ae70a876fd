#pragma once
// Splices the marks into a worksheet part: the marked cells get their new
// style (cells the sheet does not hold are inserted in their row, rows it
// does not hold in sheetData), <dimension> grows to cover them, and a
// <legacyDrawing> that shows the notes is added when the sheet has none.
// Everything else stays byte for byte as it was.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/sheet_layout.h"

namespace fiche {

struct SheetMarks {
    // (row, column counted from 1) -> the style index the cell gets.
    std::map<std::pair<std::int64_t, int>, int> cell_styles;
    // The relationship id of the notes' drawing, to be referenced when the
    // sheet has no <legacyDrawing> yet.
    std::optional<std::string> legacy_drawing_id;
    // Set the first sheetView's tabSelected to 0 (another sheet is the active one).
    bool deselect_tab = false;
};

// The marked text of `xml`, whose layout `scan_sheet_layout` gave with the
// marked rows asked for.
std::string mark_sheet_xml(std::string_view xml, const SheetLayout& layout, const SheetMarks& marks);

}  // namespace fiche
