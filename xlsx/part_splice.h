#pragma once
// Splicing new content into a sheet and a styles part as the byte ranges
// found by package_xml_scan.h: everything around the splice stays byte for
// byte what the package had, so that a program that opens the copy meets
// the same XML it met in the original.

#include <cstdint>
#include <string>
#include <string_view>

#include "xlsx/package_xml_scan.h"

namespace fiche {

// A sheet's text before and after the rows to insert at the end of its
// sheetData (a self-closing <sheetData/> is opened in `head` and closed in
// `tail`).
struct SheetAroundRows {
    std::string head;
    std::string tail;
};

// The sheet `xml` (scanned into `sheet`) split where rows go after its last
// one. With `added_rows` > 0 its <dimension>, when it precedes sheetData,
// is widened to cover the new rows up to column `last_column` (1-based);
// a sheet without one stays without.
SheetAroundRows split_sheet_for_rows(std::string_view xml, const SheetFacts& sheet, std::int64_t added_rows,
                                     int last_column);

// The dimension range `ref` widened to rows up to `last_row` and columns up
// to `last_column`; A1:{last_column}{last_row} when `ref` cannot be read.
std::string widened_dimension(std::string_view ref, std::int64_t last_row, int last_column);

// The styles part `xml` (scanned into `styles`, which has a cellXfs) with
// one cell style appended to cellXfs: number format `number_format`, the
// first font, fill, border and cell-style record where the part has them.
// Its index is styles.cell_xf_count.
std::string styles_with_number_format_style(std::string_view xml, const StylesFacts& styles, int number_format);

}  // namespace fiche
