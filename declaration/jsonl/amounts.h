#pragma once
// Amounts of the 2026 declaration: read from a cell as an exact number of
// cents, written as euros with at most two decimals. Nothing passes through
// binary floating point on the way out, so 0.3 is written "0.3", never
// "0.30000000000000004".

#include <cstdint>
#include <optional>
#include <string>

#include "base/cell_value.h"

namespace fiche::jsonl {

enum class AmountProblem {
    none,
    not_a_number,        // a text, a date, a boolean
    negative,
    too_many_decimals,   // more than two decimals
    too_large,           // beyond what a signed 64-bit number of cents holds
};

struct AmountReading {
    std::optional<std::int64_t> cents;  // empty: no amount (an empty cell) or a problem
    AmountProblem problem = AmountProblem::none;
};

// An integer is exact. A real is taken at the 15 significant digits that the
// spreadsheet itself works with and shows: a formula that computes 0.1 + 0.2
// stores 0.30000000000000004 and shows 0.3, and 0.3 is what the user declared.
// A real that needs a third decimal within those digits (12.345) is refused,
// never rounded. An empty cell, or one holding the text "None", is no amount.
AmountReading read_amount(const CellValue& value);

// Euros from cents, as a JSON number: "1250", "12.5", "0.07", "-3.1".
std::string euro_text(std::int64_t cents);

// The same, appended to `out`.
void append_euros(std::string& out, std::int64_t cents);

}  // namespace fiche::jsonl
