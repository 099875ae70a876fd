#pragma once
// Byte positions inside a worksheet part, found in one streaming pass, so
// that cells can be restyled, cells and rows inserted and a legacy drawing
// added by splicing text into the part instead of rewriting it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fiche {

// A start tag: where it lies and how it is written.
struct TagPosition {
    std::size_t offset = 0;  // of its "<"
    std::size_t length = 0;  // up to and including its ">"
    bool self_closing = false;
};

struct ScannedCell {
    int column = 0;     // 1 for A
    TagPosition tag;
    std::string style;  // its s attribute, empty when it has none
};

struct ScannedRow {
    std::int64_t number = 0;
    TagPosition tag;
    std::size_t end_offset = 0;      // of </row>; unused when self-closing
    std::vector<ScannedCell> cells;  // only for the rows asked for
};

struct SheetLayout {
    std::string prefix;  // "" or "x:", as the sheetData element is written
    TagPosition sheet_data;
    std::size_t sheet_data_end = 0;  // of </sheetData>; unused when self-closing
    std::vector<ScannedRow> rows;    // every row, in document order
    std::optional<TagPosition> dimension;
    std::string dimension_ref;
    // The r:id of <legacyDrawing>, empty when the sheet has none.
    std::string legacy_drawing_id;
    // Where a <legacyDrawing> element goes when the sheet has none: before
    // the first element that must follow it, else before </worksheet>.
    std::size_t legacy_drawing_insert = 0;
    // The value of tabSelected on the first sheetView, when it has one.
    std::optional<std::pair<std::size_t, std::size_t>> tab_selected_value;  // offset, length
};

// Throws PackageXmlError when the part is not well-formed XML, has a DOCTYPE
// or is no worksheet. Cells are listed for the rows in `rows_with_cells` only.
SheetLayout scan_sheet_layout(std::string_view xml, const std::set<std::int64_t>& rows_with_cells);

// The value span of attribute `name` (matched by its full written name) in a
// start tag's text; nullopt when the tag does not carry it.
std::optional<std::pair<std::size_t, std::size_t>> attribute_value_span(std::string_view tag, std::string_view name);

}  // namespace fiche
