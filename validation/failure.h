#pragma once
// One validation failure as data: where it is (sheet, row, column or
// general-data cell), which field, the value, and the messages. The error
// report is one rendering of it (report_line); a marked copy of the workbook
// or an error table can be another.

#include <cstdint>
#include <string>
#include <vector>

#include "base/cell_value.h"

namespace fiche {

enum class FailureSheet {
    general,  // the general data, column C of the first sheet
    lines,    // the line sheet
};

// A cell that a cross-field check names, under the label the report gives it.
struct CheckedCell {
    std::string label;  // "f50_2064_totaal", "aardpersoon", ...
    std::int64_t row = 0;
    int column = 0;  // 0-based position within the line
};

struct Failure {
    FailureSheet sheet = FailureSheet::lines;
    // Line sheet: the sheet row and the 0-based position of the column in the
    // line. General data: the row of column C, 0 for a field the tool fills
    // itself (the creation date, the fixed codes); column is then 0.
    std::int64_t row = 0;
    int column = 0;
    std::string field;
    CellValue value;
    std::vector<std::string> messages;
    // A cross-field check: the cells it ties together, the one reported on
    // first; its one message is the whole text. Empty for a field's own rules.
    std::vector<CheckedCell> checked_cells;

    bool is_cross_field_check() const { return !checked_cells.empty(); }
};

// The error report's line for `failure`:
//   "Blad Algemeen: {'<field>': [...]}"
//   "Blad Fische28150: cel:(r,c) value: <value text> {'<field>': [...]}"
//   "Blad Fische28150: cel <label>: (r,c)[ cel <label> (r,c)...] -> Foutboodschap <message>"
std::string report_line(const Failure& failure);

// Receives every failure as it is recorded.
class FailureSink {
public:
    virtual ~FailureSink() = default;
    virtual void failure(const Failure& failure) = 0;
};

}  // namespace fiche
