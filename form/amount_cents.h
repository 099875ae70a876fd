#pragma once
// The one rule by which an amount of the form becomes cents, shared by the
// validation (does it fit?) and the outputs (what is written).

#include <cstdint>
#include <optional>

#include "base/cell_value.h"

namespace fiche {

// An amount in cents: an integer times 100 exactly; a real times 100 in double
// precision, then rounded to nearest with ties to even. Empty when the result
// does not fit a signed 64-bit integer (or the real is not finite), or when the
// value is not a number at all.
std::optional<std::int64_t> amount_cents(const CellValue& amount);

}  // namespace fiche
