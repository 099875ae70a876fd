#pragma once
// Integer addition and multiplication that report overflow instead of
// wrapping: the compiler's builtins where GCC or Clang build, a portable
// test elsewhere (MSVC). Each returns true on overflow, as the builtins do,
// and stores the result only when there was none.

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace fiche {

template <typename A, typename B, typename T>
[[nodiscard]] constexpr bool add_overflows(A a_in, B b_in, T* result) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_add_overflow(a_in, b_in, result);
#else
    if (!std::in_range<T>(a_in) || !std::in_range<T>(b_in)) return true;
    const T a = static_cast<T>(a_in);
    const T b = static_cast<T>(b_in);
    if ((b > 0 && a > std::numeric_limits<T>::max() - b) || (b < 0 && a < std::numeric_limits<T>::min() - b))
        return true;
    *result = a + b;
    return false;
#endif
}

template <typename A, typename B, typename T>
[[nodiscard]] constexpr bool multiply_overflows(A a_in, B b_in, T* result) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_mul_overflow(a_in, b_in, result);
#else
    if (!std::in_range<T>(a_in) || !std::in_range<T>(b_in)) return true;
    const T a = static_cast<T>(a_in);
    const T b = static_cast<T>(b_in);
    if (a != 0 && b != 0) {
        const T max = std::numeric_limits<T>::max();
        const T min = std::numeric_limits<T>::min();
        const bool overflow = a > 0 ? (b > 0 ? a > max / b : b < min / a) : (b > 0 ? a < min / b : a != 0 && b < max / a);
        if (overflow) return true;
    }
    *result = a * b;
    return false;
#endif
}

}  // namespace fiche
