/*
 * Checks belgian_amount against a table of cents and their written form. Each table row runs as a
 * separate parameterised test, so one wrong form is reported without hiding the others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "report/belgian_amount.h"

namespace fiche {
namespace {

struct AmountCase {
    std::int64_t cents;
    const char* text;
};

class BelgianAmount : public ::testing::TestWithParam<AmountCase> {};

TEST_P(BelgianAmount, GroupsThousandsWithDotsAndWritesCentsAfterAComma) {
    EXPECT_EQ(belgian_amount(GetParam().cents), GetParam().text);
}

// The values sit at the edges: 5 needs a padding zero, 99999 and 100000 lie either side of the
// first dot. The int64 minimum has no positive counterpart, so negating it before formatting would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, BelgianAmount,
    ::testing::Values(AmountCase{0, "0,00"}, AmountCase{5, "0,05"}, AmountCase{10, "0,10"}, AmountCase{99, "0,99"},
                      AmountCase{100, "1,00"}, AmountCase{99999, "999,99"}, AmountCase{100000, "1.000,00"},
                      AmountCase{1234567, "12.345,67"}, AmountCase{100000000, "1.000.000,00"},
                      AmountCase{-5, "-0,05"}, AmountCase{-123456, "-1.234,56"},
                      AmountCase{std::numeric_limits<std::int64_t>::max(), "92.233.720.368.547.758,07"},
                      AmountCase{std::numeric_limits<std::int64_t>::min(), "-92.233.720.368.547.758,08"}));

}  // namespace
}  // namespace fiche
