#pragma once
// A failure found by the platform checks, kept as data: which cell, which
// field, the value as read and the Dutch messages. The caller decides where
// it goes (warnings file or error report, per income year) and renders it
// with `report_line` in the layout of the error report's field lines.

#include <cstdint>
#include <string>
#include <vector>

#include "base/cell_value.h"

namespace fiche::platform {

enum class Sheet { general_data = 1, lines = 2 };

// Column C, where every general-data value lies, as a 0-based position.
inline constexpr int general_data_column = 2;

struct Failure {
    Sheet sheet = Sheet::lines;
    std::int64_t row = 0;  // the sheet row, counted from 1
    int column = 0;        // 0-based: the position within the line, or general_data_column
    std::string field;     // the field name the report uses: "f2011_nationaalnr", "v0024_nationaalnr"
    CellValue value;       // as read
    std::vector<std::string> messages;  // Dutch, each naming the cell

    friend bool operator==(const Failure&, const Failure&) = default;
};

// The spreadsheet's own name of a cell: "A7", "X12", "C14". `column` is the
// 0-based position (0 to 25).
std::string cell_address(std::int64_t row, int column);

// One line of the report, without line end, in the layout of the field lines:
//   lines:        Blad Fische28150: cel:(7,0) value: <value text> {'<field>': ['<message>', ...]}
//   general data: Blad Algemeen: {'<field>': ['<message>', ...]}
// Messages are quoted as the error report quotes them.
std::string report_line(const Failure& failure);

}  // namespace fiche::platform
