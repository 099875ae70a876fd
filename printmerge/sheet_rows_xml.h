#pragma once
// The sheet XML of one appended print row. Cells are written so that the
// rest of the package never has to change: texts as inline strings (the
// shared-string table stays as the template has it), numbers and booleans as
// values, date-times as serial day numbers with one appended date style.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "printmerge/print_row.h"
#include "base/cell_value.h"

namespace fiche {

// What the template's first sheet and styles dictate about the cells we add.
struct SheetRowStyle {
    // Namespace prefix of the sheet's elements including the colon ("x:"),
    // empty when the spreadsheet namespace is the default one.
    std::string prefix;
    // Index in cellXfs of the date style appended at save time; no style (the
    // date shows as its serial number) when the template has no cellXfs.
    std::optional<int> date_style;
    // The workbook counts days from 1904-01-01 instead of 1899-12-30.
    bool date1904 = false;
};

// Appends `text` as character data of an element: markup escaped, a carriage
// return kept as a character reference, and characters that XML cannot carry
// written as _xHHHH_ (a literal "_xHHHH_" in the text gets its underscore
// escaped so that it reads back unchanged). Bytes that are not UTF-8 become
// U+FFFD.
void append_cell_text(std::string& out, std::string_view text);

// Appends <row r="row" spans="1:34"> with one cell per non-empty slot, slot 0
// in column A. Returns true when a cell used the date style.
bool append_row_xml(std::string& out, std::int64_t row, const Lijn& lijn, const SheetRowStyle& style);

}  // namespace fiche
