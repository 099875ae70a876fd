#pragma once
// Numbers as the line checks add and compare them. A sum of integers stays an
// exact integer; as soon as a real takes part the running sum is a double,
// each addition rounded as IEEE 754 rounds it. Comparisons are exact: an
// integer and a double are compared by their true values, never by first
// rounding the integer to a double.
//
// The integer side is 128 bits wide: the sum of a handful of 64-bit cell
// values can never overflow it, so a total of large integers is judged as
// exactly as a small one instead of falling back to a rounded double.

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

    bool is_real() const { return is_real_; }

    // Integer + integer is exact; with a real on either side, the integer is
    // rounded to the nearest double (ties to even) and the doubles are added.
    friend ExactNumber operator+(const ExactNumber& a, const ExactNumber& b);

    // Exact order; unordered when a NaN takes part.
    friend std::partial_ordering operator<=>(const ExactNumber& a, const ExactNumber& b);
    friend bool operator==(const ExactNumber& a, const ExactNumber& b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

private:
    ExactNumber(bool is_real, Int128 integer, double real) : is_real_(is_real), integer_(integer), real_(real) {}
    double as_double() const;

    bool is_real_;
    Int128 integer_;
    double real_;
};

// "Equals n" of the line checks: an integer or a real of that value, or a
// boolean counted as 1 or 0. A text, a date-time or an empty value never does.
bool equals_number(const CellValue& value, std::int64_t n);

}  // namespace fiche
