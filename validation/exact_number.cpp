/*
 * Compares numbers without rounding, by keeping the integer or double form each one came in. Pairs
 * of the same form compare directly, and mixed pairs go through one helper that takes the integer
 * first.
 */
#include "validation/exact_number.h"

#include <cmath>

namespace fiche {
namespace {

// The order of an integer against a double, by exact value.
std::partial_ordering compare_exact(Int128 i, double d) {
    // Must come first: NaN fails both range tests below and would reach the integer cast.
    if (std::isnan(d)) return std::partial_ordering::unordered;
    constexpr double two_127 = 0x1p127;  // beyond every Int128 except -2^127 itself
    if (d >= two_127) return std::partial_ordering::less;
    if (d < -two_127) return std::partial_ordering::greater;
    // Here trunc(d) fits an Int128 exactly; the fraction breaks a tie.
    const double whole = std::trunc(d);
    // The range checks above make this cast defined; -2^127 itself still fits.
    const auto whole_int = static_cast<Int128>(whole);
    if (i < whole_int) return std::partial_ordering::less;
    if (i > whole_int) return std::partial_ordering::greater;
    // 5 against 5.5 ties on 5, and the fraction 0.5 makes the integer less; -5 against -5.5 makes
    // it greater.
    const double fraction = d - whole;
    if (fraction > 0) return std::partial_ordering::less;
    if (fraction < 0) return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

}  // namespace

std::optional<ExactNumber> ExactNumber::from_cell(const CellValue& value) {
    switch (value.kind()) {
        case CellValue::Kind::Integer: return integer(value.as_integer());
        case CellValue::Kind::Real: return real(value.as_real());
        case CellValue::Kind::Boolean: return integer(value.as_boolean() ? 1 : 0);
        default: return std::nullopt;
    }
}

std::partial_ordering operator<=>(const ExactNumber& a, const ExactNumber& b) {
    if (!a.is_real_ && !b.is_real_) return a.integer_ <=> b.integer_;
    if (a.is_real_ && b.is_real_) return a.real_ <=> b.real_;
    if (!a.is_real_) return compare_exact(a.integer_, b.real_);
    // The operands were swapped, so comparing 0 with the result turns less into greater and back;
    // unordered stays unordered.
    return 0 <=> compare_exact(b.integer_, a.real_);
}

bool equals_number(const CellValue& value, std::int64_t n) {
    const auto number = ExactNumber::from_cell(value);
    return number && *number == ExactNumber::integer(n);
}

}  // namespace fiche
