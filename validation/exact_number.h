#pragma once
// Numbers as the line checks compare them with a constant ("equals 1"):
// exactly, an integer and a double by their true values, never by first
// rounding the integer to a double.
//
// The integer side is 128 bits wide, which also serves the total check: its
// sums of a handful of 64-bit amounts in cents can never overflow it.

#include <compare>
#include <cstdint>
#include <optional>

#include "base/cell_value.h"

namespace fiche {

__extension__ typedef __int128 Int128;

class ExactNumber {
public:
    static ExactNumber integer(Int128 value) { return ExactNumber(false, value, 0.0); }
    static ExactNumber real(double value) { return ExactNumber(true, 0, value); }

    // An integer or a real as read; a boolean as 1 or 0. Anything else (a
    // text, a date-time, an empty value) is no number.
    static std::optional<ExactNumber> from_cell(const CellValue& value);

    // Exact order; unordered when a NaN takes part.
    friend std::partial_ordering operator<=>(const ExactNumber& a, const ExactNumber& b);
    friend bool operator==(const ExactNumber& a, const ExactNumber& b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

private:
    ExactNumber(bool is_real, Int128 integer, double real) : is_real_(is_real), integer_(integer), real_(real) {}

    bool is_real_;
    Int128 integer_;
    double real_;
};

// "Equals n" of the line checks: an integer or a real of that value, or a
// boolean counted as 1 or 0. A text, a date-time or an empty value never does.
bool equals_number(const CellValue& value, std::int64_t n);

}  // namespace fiche
