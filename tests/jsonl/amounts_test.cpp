// Amounts: exact cents from the cell, euros back out with at most two decimals.

#include <gtest/gtest.h>

#include <limits>

#include "declaration/jsonl/amounts.h"

namespace fiche::jsonl {
namespace {

// One cell and the reading expected from it. Both an empty cell and a refused one give no cents;
// the problem tells them apart, being none for the empty cell.
struct AmountCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    CellValue cell;
    std::optional<std::int64_t> cents;
    AmountProblem problem;
};

class AmountReadingTest : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountReadingTest, GivesExactCentsOrItsProblem) {
    const AmountReading reading = read_amount(GetParam().cell);
    EXPECT_EQ(reading.cents, GetParam().cents);
    EXPECT_EQ(reading.problem, GetParam().problem);
}

// The reals separate binary noise from real extra decimals. 0.29 * 100 is 28.999999999999996 in a
// double, so cutting off would give 28 instead of 29, and 0.1 + 0.2 is 0.30000000000000004 but
// must read as 30. By contrast 0.125 is exact in binary and truly half a cent, so it is refused
// rather than rounded. The largest integer divided by 10 still fits as euros, but times 100 it
// exceeds 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cells, AmountReadingTest,
    testing::Values(
        AmountCase{"empty", CellValue(), std::nullopt, AmountProblem::none},
        AmountCase{"text_None_is_empty", CellValue::text("None"), std::nullopt, AmountProblem::none},
        AmountCase{"integer", CellValue::integer(1250), 125000, AmountProblem::none},
        AmountCase{"zero", CellValue::integer(0), 0, AmountProblem::none},
        AmountCase{"real_one_decimal", CellValue::real(12.5), 1250, AmountProblem::none},
        AmountCase{"real_two_decimals", CellValue::real(1234.56), 123456, AmountProblem::none},
        AmountCase{"real_that_is_not_exact_in_binary", CellValue::real(0.29), 29, AmountProblem::none},
        AmountCase{"formula_noise_of_0_1_plus_0_2", CellValue::real(0.1 + 0.2), 30, AmountProblem::none},
        AmountCase{"large_with_cents", CellValue::real(99999999999.99), 9999999999999, AmountProblem::none},
        AmountCase{"negative_zero", CellValue::real(-0.0), 0, AmountProblem::none},
        AmountCase{"three_decimals", CellValue::real(12.345), std::nullopt, AmountProblem::too_many_decimals},
        AmountCase{"half_a_cent", CellValue::real(0.125), std::nullopt, AmountProblem::too_many_decimals},
        AmountCase{"negative_integer", CellValue::integer(-5), std::nullopt, AmountProblem::negative},
        AmountCase{"negative_real", CellValue::real(-0.01), std::nullopt, AmountProblem::negative},
        AmountCase{"text_digits", CellValue::text("12"), std::nullopt, AmountProblem::not_a_number},
        AmountCase{"boolean", CellValue::boolean(true), std::nullopt, AmountProblem::not_a_number},
        AmountCase{"date", CellValue::date_time(DateTime{2026, 1, 1}), std::nullopt, AmountProblem::not_a_number},
        AmountCase{"infinite", CellValue::real(std::numeric_limits<double>::infinity()), std::nullopt,
                   AmountProblem::not_a_number},
        AmountCase{"integer_beyond_cents", CellValue::integer(std::numeric_limits<std::int64_t>::max() / 10),
                   std::nullopt, AmountProblem::too_large},
        AmountCase{"real_beyond_cents", CellValue::real(1e300), std::nullopt, AmountProblem::too_large}),
    [](const testing::TestParamInfo<AmountCase>& param_info) { return std::string(param_info.param.name); });

// 1250 loses its last zero and becomes 12.5, while 1205 must keep the inner one as 12.05, and 7
// needs both a leading zero and a padded decimal. The smallest 64-bit value has no positive
// counterpart, so its sign cannot be removed by plain negation.
TEST(EuroText, WritesAtMostTwoDecimalsWithoutTrailingZeros) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"},        {125000, "1250"}, {1250, "12.5"},  {1205, "12.05"}, {7, "0.07"},
        {30, "0.3"},     {123456, "1234.56"}, {-310, "-3.1"},
        {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}};
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(euro_text(cents), text) << cents;
    }
}

TEST(EuroText, ReadsBackToTheSameCentsForEveryCentOfTheFirstHundredEuros) {
    // The range covers all hundred cent endings, with zero to two decimals written.
    for (std::int64_t cents = 0; cents <= 10000; ++cents) {
        const std::string text = euro_text(cents);
        // Goes through a double, as a real cell does: 29 becomes "0.29", then the nearest double,
        // and must come back as 29.
        const AmountReading back = read_amount(CellValue::real(std::stod(text)));
        // Fatal, so a broken conversion reports its first amount instead of up to 10001 of them.
        ASSERT_EQ(back.cents, cents) << text;
    }
}

}  // namespace
}  // namespace fiche::jsonl
