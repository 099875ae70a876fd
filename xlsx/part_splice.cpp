/*
 * Builds new sheet and styles text by copying byte ranges of the original around a few freshly
 * written tags. The offsets in SheetFacts and StylesFacts must come from a scan of the very same
 * text, since they are used without being checked against it. Rows written between head and tail
 * complete the sheet.
 */
#include "xlsx/part_splice.h"

#include <algorithm>
#include <stdexcept>

#include "xlsx/cell_reference.h"

namespace fiche {

// The range always starts in column A and never shrinks: "B2:D10" with last row 15 and last column
// 3 gives "A2:D15". A single cell "C5" counts as both corners, so with row 8 and column 4 it
// becomes "A5:D8".
std::string widened_dimension(std::string_view ref, std::int64_t last_row, int last_column) {
    const auto colon = ref.find(':');
    const auto first = parse_cell_reference(ref.substr(0, colon));
    const auto end = colon == std::string_view::npos ? first : parse_cell_reference(ref.substr(colon + 1));
    const std::int64_t first_row = first && end ? first->row : 1;
    const int end_column = first && end ? end->column : 1;
    const std::int64_t end_row = first && end ? end->row : 1;
    return "A" + std::to_string(first_row) + ":" + column_letters(std::max(end_column, last_column)) +
           std::to_string(std::max(end_row, last_row));
}

SheetAroundRows split_sheet_for_rows(std::string_view xml, const SheetFacts& sheet, std::int64_t added_rows,
                                     int last_column) {
    const TagSpan& data = sheet.sheet_data;
    // Before the whole tag when it is self-closing, since that tag is replaced; otherwise just
    // before the end tag, which then opens the tail.
    const std::size_t split = data.self_closing ? data.offset : sheet.sheet_data_end;
    const std::string_view before = xml.substr(0, split);

    SheetAroundRows parts;
    // The dimension is rewritten inside `before`, so it has to lie ahead of sheetData.
    const bool widen = added_rows > 0 && sheet.dimension && sheet.dimension->offset < data.offset;
    if (widen) {
        const TagSpan& dim = *sheet.dimension;
        parts.head.append(before.substr(0, dim.offset));
        parts.head += '<';
        parts.head += sheet.dimension_prefix;
        parts.head += "dimension ref=\"";
        parts.head += widened_dimension(sheet.dimension_ref, sheet.last_row + added_rows, last_column);
        // Only the start tag is replaced; a dimension with a separate end tag keeps it in the text
        // copied next.
        parts.head += dim.self_closing ? "\"/>" : "\">";
        parts.head.append(before.substr(dim.offset + dim.length));
    } else {
        parts.head.append(before);
    }

    if (data.self_closing) {
        parts.head += '<' + sheet.prefix + "sheetData>";
        parts.tail += "</" + sheet.prefix + "sheetData>";
        parts.tail.append(xml.substr(data.offset + data.length));
    } else {
        parts.tail.append(xml.substr(split));
    }
    return parts;
}

std::string styles_with_number_format_style(std::string_view xml, const StylesFacts& styles, int number_format) {
    if (!styles.cell_xfs) throw std::logic_error("styles_with_number_format_style: the part has no cellXfs");
    const TagSpan& tag = *styles.cell_xfs;
    const std::string& p = styles.cell_xfs_prefix;
    std::string xf = '<' + p + "xf numFmtId=\"" + std::to_string(number_format) + "\"";
    // Index 0 is written only where a first entry exists, otherwise the style would point at
    // nothing.
    if (styles.has_font) xf += " fontId=\"0\"";
    if (styles.has_fill) xf += " fillId=\"0\"";
    if (styles.has_border) xf += " borderId=\"0\"";
    if (styles.has_cell_style_xf) xf += " xfId=\"0\"";
    xf += " applyNumberFormat=\"1\"/>";

    // The count is the number of entries found plus one: with 3 present it becomes 4, and the new
    // style has index 3.
    const std::string open = '<' + p + "cellXfs count=\"" + std::to_string(styles.cell_xf_count + 1) + "\">";
    std::string out;
    out.reserve(xml.size() + open.size() + xf.size() + 16);
    out.append(xml.substr(0, tag.offset));
    out += open;
    if (tag.self_closing) {
        out += xf;
        out += "</" + p + "cellXfs>";
        out.append(xml.substr(tag.offset + tag.length));
    } else {
        // Copies the existing entries unchanged, so the indexes that cells already use stay valid.
        out.append(xml.substr(tag.offset + tag.length, styles.cell_xfs_end - tag.offset - tag.length));
        out += xf;
        out.append(xml.substr(styles.cell_xfs_end));
    }
    return out;
}

}  // namespace fiche
