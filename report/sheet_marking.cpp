/*
 * Turns the marks into a list of text edits against the original worksheet text and applies them
 * in one forward pass. The marked cells are grouped by row and compared with the scanned layout,
 * which decides between restyling a cell, adding a cell and adding a row; the dimension, drawing
 * and tab edits follow. Offsets refer to the untouched input, so the edits need no adjusting for
 * one another and are sorted just before splicing. The layout must come from the same text and
 * list the cells of the marked rows, since a row without listed cells is treated as holding none.
 */
#include "report/sheet_marking.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "xlsx/cell_reference.h"
#include "xlsx/reader_errors.h"

namespace fiche {
namespace {

constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// One splice: at offset in the original text, erase bytes give way to text. With erase at 0 it is
// a pure insertion.
struct Edit {
    std::size_t offset = 0;
    std::size_t erase = 0;
    std::string text;
};

// The offset of the "/" of an empty-element tag's "/>".
std::size_t empty_tag_slash(std::string_view xml, const TagPosition& tag) {
    // Searched from the end, because an attribute value earlier in the tag may hold a slash too.
    const std::string_view text = xml.substr(tag.offset, tag.length);
    return tag.offset + text.rfind('/');
}

std::string new_cell(const std::string& prefix, std::int64_t row, int column, int style) {
    return "<" + prefix + "c r=\"" + column_letters(column) + std::to_string(row) + "\" s=\"" + std::to_string(style) +
           "\"/>";
}

// Changes the style attribute alone, so the cell's value, formula and other attributes stay as
// they are.
void restyle_cell(std::string_view xml, const ScannedCell& cell, int style, std::vector<Edit>& edits) {
    const std::string_view tag = xml.substr(cell.tag.offset, cell.tag.length);
    if (const auto span = attribute_value_span(tag, "s")) {
        // The span counts from the start of the tag, so the tag's own offset is added to get a
        // position in the part.
        edits.push_back({cell.tag.offset + span->first, span->second, std::to_string(style)});
    } else {
        // After its other attributes: before the "/>" or ">" that ends the tag.
        const std::size_t end = cell.tag.self_closing ? tag.rfind('/') : tag.size() - 1;
        edits.push_back({cell.tag.offset + end, 0, " s=\"" + std::to_string(style) + "\""});
    }
}

// Gives the smallest range that covers both the old one and the marked cells, whose keys are (row,
// column). For example B2:D5 with a mark at (7, 1) becomes A2:D7. A lone reference such as B2
// counts as both corners, and the result is written with a colon even then. A reference that
// cannot be parsed is returned as it was.
std::string widened_ref(std::string_view ref, const std::map<std::pair<std::int64_t, int>, int>& cells) {
    const auto colon = ref.find(':');
    const auto first = parse_cell_reference(ref.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : parse_cell_reference(ref.substr(colon + 1));
    if (!first || !last) return std::string(ref);
    std::int64_t top = first->row, bottom = last->row;
    int left = first->column, right = last->column;
    for (const auto& [at, style] : cells) {
        top = std::min(top, at.first);
        bottom = std::max(bottom, at.first);
        left = std::min(left, at.second);
        right = std::max(right, at.second);
    }
    return column_letters(left) + std::to_string(top) + ":" + column_letters(right) + std::to_string(bottom);
}

}  // namespace

std::string mark_sheet_xml(std::string_view xml, const SheetLayout& layout, const SheetMarks& marks) {
    const std::string& p = layout.prefix;
    std::vector<Edit> edits;

    // The marked cells grouped by row, columns ascending (the map's order).
    std::map<std::int64_t, std::vector<std::pair<int, int>>> by_row;
    for (const auto& [at, style] : marks.cell_styles) by_row[at.first].emplace_back(at.second, style);

    std::unordered_map<std::int64_t, const ScannedRow*> rows;
    // The map points into layout.rows, which stays untouched during the call. If a row number
    // occurs twice, the later row is the one found.
    for (const ScannedRow& row : layout.rows) rows[row.number] = &row;
    // Row numbers and start offsets in row order, to find where a new row goes.
    std::vector<std::pair<std::int64_t, std::size_t>> row_starts;
    row_starts.reserve(layout.rows.size());
    for (const ScannedRow& row : layout.rows) row_starts.emplace_back(row.number, row.tag.offset);
    // The rows come in document order, which need not be ascending, while the binary search below
    // needs sorted numbers.
    std::sort(row_starts.begin(), row_starts.end());

    std::string rows_for_empty_sheet_data;
    for (const auto& [row_number, columns] : by_row) {
        const auto found = rows.find(row_number);
        if (found == rows.end()) {
            std::string row_text = "<" + p + "row r=\"" + std::to_string(row_number) + "\">";
            for (const auto& [column, style] : columns) row_text += new_cell(p, row_number, column, style);
            row_text += "</" + p + "row>";
            // An empty sheetData tag has no inside to insert into, so its new rows are gathered
            // here and go in together after the loop.
            if (layout.sheet_data.self_closing) {
                rows_for_empty_sheet_data += row_text;
                continue;
            }
            // Before the first row below it, so that sheetData stays in row order.
            const auto below = std::upper_bound(row_starts.begin(), row_starts.end(),
                                                std::make_pair(row_number, std::size_t(-1)));
            // The largest possible offset in the search key makes the search pass entries with the
            // same number. With rows 2 and 9 present, a new row 5 goes where row 9 starts, and a
            // new row 12 goes before the closing sheetData tag.
            const std::size_t at = below != row_starts.end() ? below->second : layout.sheet_data_end;
            edits.push_back({at, 0, std::move(row_text)});
            continue;
        }

        const ScannedRow& row = *found->second;
        // The row has to be opened to take cells, so its "/>" is replaced and its attributes stay:
        // <row r="4"/> becomes <row r="4"><c r="B4" s="7"/></row>.
        if (row.tag.self_closing) {
            std::string cells = ">";
            for (const auto& [column, style] : columns) cells += new_cell(p, row_number, column, style);
            cells += "</" + p + "row>";
            const std::size_t slash = empty_tag_slash(xml, row.tag);
            edits.push_back({slash, row.tag.offset + row.tag.length - slash, std::move(cells)});
            continue;
        }
        for (const auto& [column, style] : columns) {
            const auto cell = std::find_if(row.cells.begin(), row.cells.end(),
                                           [column = column](const ScannedCell& c) { return c.column == column; });
            if (cell != row.cells.end()) {
                restyle_cell(xml, *cell, style, edits);
                continue;
            }
            // Cells in a row must ascend by column. With A and D present, new cells B and C both
            // get the offset of D, and a new cell E goes before the closing row tag.
            const auto next = std::find_if(row.cells.begin(), row.cells.end(),
                                           [column = column](const ScannedCell& c) { return c.column > column; });
            const std::size_t at = next != row.cells.end() ? next->tag.offset : row.end_offset;
            edits.push_back({at, 0, new_cell(p, row_number, column, style)});
        }
    }
    // One edit opens the empty sheetData tag around the gathered rows, which are already ascending
    // because by_row is an ordered map.
    if (!rows_for_empty_sheet_data.empty()) {
        const std::size_t slash = empty_tag_slash(xml, layout.sheet_data);
        edits.push_back({slash, layout.sheet_data.offset + layout.sheet_data.length - slash,
                         ">" + rows_for_empty_sheet_data + "</" + p + "sheetData>"});
    }

    if (layout.dimension && !marks.cell_styles.empty()) {
        const std::string_view tag = xml.substr(layout.dimension->offset, layout.dimension->length);
        if (const auto span = attribute_value_span(tag, "ref")) {
            edits.push_back({layout.dimension->offset + span->first, span->second,
                             widened_ref(tag.substr(span->first, span->second), marks.cell_styles)});
        }
    }
    // The r prefix is declared on the element itself, so it works whether or not the worksheet's
    // root binds that prefix. An existing legacyDrawing is left alone.
    if (marks.legacy_drawing_id && layout.legacy_drawing_id.empty()) {
        edits.push_back({layout.legacy_drawing_insert, 0,
                         "<" + p + "legacyDrawing xmlns:r=\"" + std::string(relationships_namespace) + "\" r:id=\"" +
                             *marks.legacy_drawing_id + "\"/>"});
    }
    // Without the attribute there is nothing to change, because a sheetView counts as not selected
    // by default.
    if (marks.deselect_tab && layout.tab_selected_value) {
        edits.push_back({layout.tab_selected_value->first, layout.tab_selected_value->second, "0"});
    }

    // The sort must be stable: insertions at the same offset, such as cells B and C before D or
    // two new rows in one gap, have to keep the ascending order in which they were queued.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
    std::string out;
    std::size_t extra = 0;
    for (const Edit& edit : edits) extra += edit.text.size();
    out.reserve(xml.size() + extra);
    std::size_t done = 0;
    for (const Edit& edit : edits) {
        // done marks how far the input has been consumed. An edit that starts exactly there is
        // fine; one that starts earlier would touch text already copied or replaced, so it stops
        // the work instead of yielding damaged XML.
        if (edit.offset < done) throw std::logic_error("mark_sheet_xml: overlapping edits");
        out.append(xml.substr(done, edit.offset - done));
        out += edit.text;
        done = edit.offset + edit.erase;
    }
    out.append(xml.substr(done));
    return out;
}

}  // namespace fiche
