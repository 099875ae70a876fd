#include "form/amount_cents.h"

#include "base/checked_arithmetic.h"

#include <cmath>

namespace fiche {

std::optional<std::int64_t> amount_cents(const CellValue& amount) {
    if (amount.is_integer()) {
        std::int64_t cents = 0;
        if (multiply_overflows(amount.as_integer(), std::int64_t{100}, &cents)) return std::nullopt;
        return cents;
    }
    if (!amount.is_real()) return std::nullopt;
    const double product = amount.as_real() * 100.0;
    if (!std::isfinite(product)) return std::nullopt;
    // nearbyint follows the default rounding mode, which is to nearest, ties to even.
    const double rounded = std::nearbyint(product);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit || rounded < -limit) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace fiche
