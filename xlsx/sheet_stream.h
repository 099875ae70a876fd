#pragma once
// One pass over a worksheet part, cell by cell, without keeping the sheet:
// expat reads <sheetData> as it is inflated, each <c> is typed on the spot,
// and a visitor sees every cell that holds a value and the end of every row.
// This is the reader's hot path: a million-line sheet is about 1 GB of XML.

#include <cstdint>
#include <string>
#include <string_view>

#include "xlsx/cell_styles.h"
#include "base/cell_value.h"
#include "xlsx/excel_date.h"
#include "xlsx/shared_strings.h"
#include "xlsx/xlsx_package.h"

namespace fiche {

// A typed cell before it becomes a CellValue: its text only points into the
// reader's buffers (or the shared strings), so a visitor that only asks
// whether a cell holds a value costs no allocation.
struct CellView {
    CellValue::Kind kind = CellValue::Kind::Empty;
    std::int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    DateTime date_time;
    std::string_view text;  // valid during the visitor call only

    CellValue to_value() const;
};

class SheetVisitor {
public:
    virtual ~SheetVisitor() = default;
    // A cell that holds a value (never an empty one); row and column counted from 1.
    virtual void cell(std::int64_t row, int column, const CellView& cell) = 0;
    // The end of a <row> element, also of one without any value. Returns
    // false to stop reading the sheet there.
    virtual bool row_end(std::int64_t row) = 0;
};

// What typing a cell needs from the rest of the workbook.
struct CellContext {
    const SharedStrings& shared_strings;
    const CellStyles& styles;
    DateSystem date_system = DateSystem::From1900;
};

// Streams the worksheet `part`. Cells are typed by their t attribute: a number
// (t absent or "n") is an integer when its text has no '.', 'e' or 'E' and
// fits 64 bits, else a real, and a date-time when its style is a date format
// and it is a valid date serial; "s" and "inlineStr" (rich-text runs joined,
// phonetic runs left out), "str" (a formula's text) and "e" (an error such as
// "#N/A") are text; "b" a boolean; "d" an ISO 8601 date-time or time of day.
// A formula cell gives its cached result. A cell without a value, or whose
// value text is empty (also a shared-string cell with <v/>), is empty: it
// looks unfilled to the user.
//
// A cell's style is its s; without s, the style of its row when the row has
// customFormat="1" and s, else that of its column (<cols>), else style 0.
//
// Rows and cells without r take the next number after the previous one.
// Rows must come in ascending order; a row out of order, a reference outside
// the sheet, an unreadable value or an index beyond the shared strings or
// styles is an InputError naming the file, part and cell (or the row or
// columns whose style is wrong). Exceptions thrown by the visitor pass
// through unchanged.
void stream_sheet(const XlsxPackage& package, const std::string& part, const CellContext& context,
                  SheetVisitor& visitor);

}  // namespace fiche
