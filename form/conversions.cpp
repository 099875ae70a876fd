/*
 * Turns cell values into whole cents, date text and zero-padded text through functions that share
 * no state, of which only the cents conversion can refuse a value.
 */
#include "declaration/conversions.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "xlsx/utf8.h"

namespace fiche {

bool is_filled(const CellValue& value) {
    if (value.is_empty()) return false;
    return !(value.is_text() && value.as_text() == "None");
}

std::optional<std::int64_t> getDecimalint(const CellValue& amount) {
    if (amount.is_integer()) {
        std::int64_t cents = 0;
        if (__builtin_mul_overflow(amount.as_integer(), std::int64_t{100}, &cents)) return std::nullopt;
        return cents;
    }
    if (!amount.is_real()) return std::nullopt;
    const double product = amount.as_real() * 100.0;
    // NaN would pass both range comparisons below, so it has to stop here.
    if (!std::isfinite(product)) return std::nullopt;
    // nearbyint follows the default rounding mode, which is to nearest, ties to even.
    const double rounded = std::nearbyint(product);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // -2^63 itself still fits, hence the strict lower test; casting a double outside the range is
    // undefined.
    if (rounded >= limit || rounded < -limit) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::string write_date(const DateTime& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.day, date.month, date.year);
    return buf;
}

std::string pad_nationaalnr(const CellValue& value) {
    std::string text = value_text(value);
    const std::size_t length = utf8_length(text);
    if (length >= 11) return text;
    const std::size_t sign = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // The index is a byte offset, and a sign is one byte: "-123" gets 7 zeros at index 1, giving
    // "-0000000123".
    text.insert(sign, 11 - length, '0');
    return text;
}

}  // namespace fiche
