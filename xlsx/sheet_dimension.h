#pragma once
// The last row a worksheet claims in its <dimension ref="A1:X1200">, read
// from the head of the part alone: the element stands before <sheetData>, so
// only the first chunk of the part is inflated, whatever the sheet's size.
// A claim only, for showing progress: writers that leave the element out,
// or write "A1" for a sheet they did not measure, are common, and nothing
// checks the claim against the rows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xlsx/xlsx_package.h"

namespace fiche {

// The row of the range's last cell ("A1:X1200" gives 1200, "B3" gives 3);
// nullopt when the text is no cell range within the sheet's bounds.
std::optional<std::int64_t> last_row_of_range(std::string_view ref);

// The last row `part`'s <dimension> claims; nullopt when the sheet has no
// such element before its rows, or one that is not a range. Throws
// InputError when the head of the part cannot be read.
std::optional<std::int64_t> declared_last_row(const XlsxPackage& package, const std::string& part);

}  // namespace fiche
