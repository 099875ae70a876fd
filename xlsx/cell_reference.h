#pragma once
// The r attributes of a worksheet: "B7" on a cell, "7" on a row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiche {

struct CellReference {
    int column = 0;         // 1 for A ... 16,384 for XFD
    std::int64_t row = 0;   // 1 .. 1,048,576
};

// nullopt for anything but column letters followed by a row number, both
// within the sheet's bounds (A..XFD, 1..1,048,576).
std::optional<CellReference> parse_cell_reference(std::string_view text);

// A row number within 1..1,048,576, or nullopt.
std::optional<std::int64_t> parse_row_number(std::string_view text);

// "A" for 1, "Z" for 26, "AA" for 27, ... "XFD" for 16,384. A column below 1
// is a programming error (std::logic_error).
std::string column_letters(int column);

}  // namespace fiche
