#pragma once
// An amount as the declaration writes it: in whole cents. The fiche record,
// the schema's size bound and the total check all turn amounts into cents
// through this one function, so what the check compares is exactly what the
// declaration will hold.

#include <cstdint>
#include <optional>

#include "workbook/cell_value.h"

namespace fiche {

// An integer times 100, exactly; a real times 100 in double precision, then
// rounded to nearest with ties to even (0.125 gives 12, 0.375 gives 38).
// Empty when the cents do not fit a signed 64-bit integer, when the real is
// not finite, or when the value is no number (empty, text, date-time,
// boolean).
std::optional<std::int64_t> amount_in_cents(const CellValue& amount);

}  // namespace fiche
