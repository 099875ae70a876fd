/*
 * Checks how cell values are judged and converted: whether a cell counts as filled, amounts to
 * whole cents, dates to text, and national numbers padded with zeros. Each test runs a table of
 * inputs through one function and shares no state with the others, so a new edge case is one more
 * row in a table.
 */
#include "form/amount_cents.h"
#include "form/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace fiche {
namespace {

// Divided by 100 these limits truncate towards zero, which gives the largest whole amounts whose
// cents still fit in 64 bits.
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

TEST(IsFilled, OnlyEmptyAndTheTextNoneCountAsEmpty) {
    const struct {
        CellValue value;
        bool filled;
    } cases[] = {
        {CellValue(), false},
        {CellValue::text("None"), false},
        {CellValue::text("none"), true},
        {CellValue::text(" None"), true},
        {CellValue::text(""), true},  // its value text is "", not "None"
        {CellValue::integer(0), true},
        {CellValue::real(0.0), true},
        {CellValue::boolean(false), true},
        {CellValue::date_time({2023, 1, 1}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_filled(c.value), c.filled) << value_text(c.value);
}

// A real is multiplied by 100 as a double and then rounded: 0.375 becomes 37.5 and goes to 38,
// while 0.125 becomes 12.5 and goes to 12. Integers reach closer to the limit: 92233720368547758
// gives 9223372036854775800 cents, 7 below the maximum.
TEST(GetDecimalint, ConvertsAmountsToCents) {
    const struct {
        CellValue amount;
        std::int64_t cents;
    } cases[] = {
        {CellValue::integer(7), 700},
        {CellValue::integer(0), 0},
        {CellValue::integer(-3), -300},
        {CellValue::real(1234.56), 123456},
        {CellValue::real(0.1), 10},
        // Ties go to the even neighbour, not away from zero.
        {CellValue::real(0.125), 12},
        {CellValue::real(0.375), 38},
        {CellValue::real(-0.125), -12},
        {CellValue::real(0.005), 0},  // 0.5 after the product: ties to even gives 0
        // The double product, not the typed digits, decides: 54.50000000000001 and 57.49999999999999.
        {CellValue::real(0.545), 55},
        {CellValue::real(0.575), 57},
        {CellValue::real(1.015), 101},
        {CellValue::real(-0.0), 0},
        {CellValue::integer(int64_max / 100), int64_max / 100 * 100},
        {CellValue::integer(int64_min / 100), int64_min / 100 * 100},
    };
    // Comparing with an optional lets a refused amount show up as a failed row; reading the value
    // directly would not be valid then.
    for (const auto& c : cases) EXPECT_EQ(amount_cents(c.amount), std::optional<std::int64_t>(c.cents)) << value_text(c.amount);
}

// Refusal is an empty result, not an exception. The first integer too large is 92233720368547759,
// whose cents would pass the 64-bit maximum by 93. Text is not parsed, so "12" is refused, and a
// boolean does not count as 1.
TEST(GetDecimalint, RefusesWhatDoesNotFitOrIsNoNumber) {
    const CellValue cases[] = {
        CellValue::integer(int64_max / 100 + 1),
        CellValue::integer(int64_min / 100 - 1),
        CellValue::integer(int64_max),
        CellValue::real(92233720368547758.08),  // times 100 is 2^63
        CellValue::real(-1e17),
        CellValue::real(std::numeric_limits<double>::infinity()),
        CellValue::real(std::nan("")),
        CellValue(),
        CellValue::text("12"),
        CellValue::boolean(true),
        CellValue::date_time({2023, 1, 1}),
    };
    for (const auto& amount : cases) EXPECT_EQ(amount_cents(amount), std::nullopt) << value_text(amount);
}

// Day and month take two digits and the year four, so the year 987 is written as 0987.
TEST(WriteDate, GivesDayMonthYearAndDropsTheTime) {
    const struct {
        DateTime date;
        const char* text;
    } cases[] = {
        {{2023, 3, 7, 13, 45, 10, 500}, "07-03-2023"},
        {{1999, 12, 31}, "31-12-1999"},
        {{1900, 1, 1}, "01-01-1900"},
        {{987, 6, 5}, "05-06-0987"},
    };
    for (const auto& c : cases) EXPECT_EQ(write_date(c.date), c.text);
}

// Zeros go in after a sign, and the sign counts towards the eleven: -123 has four characters and
// gets seven zeros. Longer values are kept whole, not cut. A real is padded in its text form, so
// 1234.5 has six characters and gets five zeros.
TEST(PadNationaalnr, RestoresLeadingZerosUpToElevenCharacters) {
    const struct {
        CellValue value;
        const char* padded;
    } cases[] = {
        {CellValue::integer(8501011234), "08501011234"},  // a number cell drops the leading zero
        {CellValue::text("85010112345"), "85010112345"},
        {CellValue::text("08501011234"), "08501011234"},
        {CellValue::text("123"), "00000000123"},
        {CellValue::integer(-123), "-0000000123"},
        {CellValue::text("+12"), "+0000000012"},
        {CellValue::text("123456789012"), "123456789012"},
        {CellValue::real(123456789.0), "123456789.0"},
        {CellValue::real(1234.5), "000001234.5"},
        // Characters are counted, not bytes: "é" is one character of two bytes.
        {CellValue::text("12345678\xC3\xA9"), "0012345678\xC3\xA9"},
        {CellValue::text("1234567890\xC3\xA9"), "1234567890\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(pad_nationaalnr(c.value), c.padded) << value_text(c.value);
}

}  // namespace
}  // namespace fiche
