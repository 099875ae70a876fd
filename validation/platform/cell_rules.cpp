/*
 * Turns single cell values into the answers the platform checks build on: kind of person,
 * residence, digits of an identity number, amount in cents. The functions keep no state and report
 * nothing; a value that does not fit yields an empty optional, an unknown kind or false, and the
 * caller decides what that means. The amount tests both go through amount_in_cents, so they judge
 * the rounded cents and not the number typed.
 */
#include "validation/platform/cell_rules.h"

#include "base/checked_arithmetic.h"

#include <algorithm>
#include <cmath>

namespace fiche::platform {
namespace {

constexpr std::int64_t belgium = 0;
constexpr std::int64_t belgium_ins = 150;

// Empty text is refused explicitly, because all_of is true for an empty range.
bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a number cell when it is a whole number.
std::optional<std::int64_t> whole_number(const CellValue& value) {
    if (value.is_integer()) return value.as_integer();
    if (value.is_real()) {
        const double v = value.as_real();
        // Whole and within the range where every double is an exact integer.
        if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.0e15) return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

}  // namespace

PersonKind person_kind(const CellValue& f50_2030_aardpersoon) {
    // False is unknown and not a legal person: no boolean stands for 2.
    if (f50_2030_aardpersoon.is_boolean()) return f50_2030_aardpersoon.as_boolean() ? PersonKind::natural : PersonKind::unknown;
    const auto kind = whole_number(f50_2030_aardpersoon);
    if (kind == 1) return PersonKind::natural;
    if (kind == 2) return PersonKind::legal;
    return PersonKind::unknown;
}

Residence residence(const CellValue& f2018_landwoonplaats, const CellValue& f2112_buitenlandspostnummer) {
    if (is_filled_in(f2018_landwoonplaats)) {
        const auto code = whole_number(f2018_landwoonplaats);
        // A filled value that is no whole number gives an empty optional, which equals neither
        // code, so a text such as "BE" counts as abroad.
        return code == belgium || code == belgium_ins ? Residence::belgium : Residence::abroad;
    }
    return is_filled_in(f2112_buitenlandspostnummer) ? Residence::abroad : Residence::unknown;
}

bool is_filled_in(const CellValue& value) {
    if (value.is_empty()) return false;
    if (!value.is_text()) return true;
    const std::string& text = value.as_text();
    if (text == "None") return false;
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
}

bool is_belgian_postcode(const CellValue& value) {
    const std::string text = value_text(value);
    return text.size() == 4 && all_digits(text) && text.front() != '0';
}

std::optional<std::string> written_digits(const CellValue& value, std::size_t pad_to) {
    std::string text = value_text(value);
    if (!all_digits(text)) return std::nullopt;
    // Text already longer than `pad_to` is left uncut, so that a later length check can still see
    // it.
    if (text.size() < pad_to) text.insert(0, pad_to - text.size(), '0');
    return text;
}

std::optional<std::int64_t> amount_in_cents(const CellValue& value) {
    if (value.is_integer()) {
        std::int64_t cents = 0;
        if (multiply_overflows(value.as_integer(), std::int64_t{100}, &cents)) return std::nullopt;
        return cents;
    }
    if (!value.is_real()) return std::nullopt;
    const double product = value.as_real() * 100.0;
    if (!std::isfinite(product)) return std::nullopt;
    // 0.125 gives 12.5 and becomes 12, the even neighbour, under the default rounding mode.
    const double rounded = std::nearbyint(product);
    constexpr double limit = 9223372036854775808.0;  // 2^63, exact in a double
    // Converting a double outside the 64-bit range is undefined, so the range is tested first.
    // -2^63 itself fits, hence `<` on that side and `>=` on the other.
    if (rounded >= limit || rounded < -limit) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

bool is_negative_amount(const CellValue& value) {
    if (!value.is_number()) return false;
    // Judged after rounding: -0.001 becomes 0 cents and is not negative.
    if (const auto cents = amount_in_cents(value)) return *cents < 0;
    return value.is_integer() ? value.as_integer() < 0 : value.as_real() < 0;  // too large to convert
}

bool has_too_many_cent_digits(const CellValue& value, int max_digits) {
    if (max_digits <= 0 || !value.is_number()) return false;
    const auto cents = amount_in_cents(value);
    if (!cents) return true;
    // |cents| without overflow for the most negative value: compare on the negative side.
    std::int64_t negative = *cents < 0 ? *cents : -*cents;
    // Starts at 1 so that 0 counts as one digit. For 123 the loop sees -123 and -12, and stops at
    // -1 with 3 digits.
    int digits = 1;
    while (negative <= -10) {
        negative /= 10;
        ++digits;
    }
    return digits > max_digits;
}

}  // namespace fiche::platform
