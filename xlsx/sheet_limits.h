#pragma once
// The size of a spreadsheet sheet: rows 1..1,048,576 and columns A..XFD
// (1..16,384). The reader refuses references outside it; the print-merge
// writer never appends a row beyond it.

#include <cstdint>

namespace fiche::sheet_limits {

inline constexpr std::int64_t max_row = 1'048'576;
inline constexpr int max_column = 16'384;

}  // namespace fiche::sheet_limits
