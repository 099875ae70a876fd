/*
 * Checks how DeclarationSummary adds up fiches and words the result. Fiches go in through
 * add_fiche, and the tests read the outcome back both as numbers, from fiche_count and zone_total,
 * and as text, from lines, where a count line comes before one line per zone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "report/belgian_amount.h"
#include "report/declaration_summary.h"

namespace fiche {
namespace {

using Amounts = std::array<std::optional<std::int64_t>, 8>;

TEST(DeclarationSummary, CountsFichesAndAddsEveryZoneToTheCent) {
    // The rows mix absent, zero and negative amounts. Zone index 0 adds 123456 and 1 to 123457,
    // and index 5 adds 100000 and -3 to 99997.
    const std::vector<Amounts> fiches{
        {123456, std::nullopt, 5, 0, 123461, 100000, std::nullopt, 1},
        {1, 99999999, std::nullopt, 7, 8, -3, 250, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 44},
    };
    DeclarationSummary summary;
    std::array<std::int64_t, 8> expected{};
    for (const Amounts& fiche : fiches) {
        summary.add_fiche(fiche);
        // An absent amount counts as zero in the expected sum.
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] += fiche[i].value_or(0);
    }

    EXPECT_EQ(summary.fiche_count(), 3);
    const std::vector<std::string> lines = summary.lines();
    ASSERT_EQ(lines.size(), 1 + summary_amount_zones.size());
    EXPECT_EQ(lines[0], "Aantal fiches: 3");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(summary.zone_total(i), expected[i]) << summary_amount_zones[i];
        const std::string& line = lines[1 + i];
        // Each line starts with its zone and ends with its total as the user reads it.
        EXPECT_EQ(line.rfind(std::to_string(summary_amount_zones[i]) + " ", 0), 0u) << line;
        const std::string tail = ": " + belgian_amount(expected[i]) + " EUR";
        // Without this length check, the subtraction below would wrap around on a line that is too
        // short.
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    }
}

TEST(DeclarationSummary, AnEmptyDeclarationHasNoFichesAndZeroTotals) {
    const DeclarationSummary summary;
    const std::vector<std::string> lines = summary.lines();
    EXPECT_EQ(lines.front(), "Aantal fiches: 0");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].find(": 0,00 EUR"), std::string::npos) << lines[i];
}

TEST(DeclarationSummary, ATotalBeyondSixtyFourBitsIsRefusedAndLeavesTheSumsAsTheyWere) {
    DeclarationSummary summary;
    Amounts big{};
    big[4] = std::numeric_limits<std::int64_t>::max();
    summary.add_fiche(big);
    Amounts one{};
    // Index 0 comes before the overflowing index 4, so a sum that was updated zone by zone before
    // the overflow showed would leave 7 behind here.
    one[0] = 7;
    one[4] = 1;
    EXPECT_THROW(summary.add_fiche(one), std::overflow_error);
    EXPECT_EQ(summary.fiche_count(), 1);
    EXPECT_EQ(summary.zone_total(0), 0);
    EXPECT_EQ(summary.zone_total(4), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace fiche
