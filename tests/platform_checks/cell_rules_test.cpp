/*
 * Checks how single cell values are read as residence, person kind, post code, digit string or
 * amount. The tests build cells mostly with three small makers and hand them straight to the
 * function under test, sharing no state. The kind of a cell counts as well as its value, so the
 * same number can appear as integer, real and text with different results. Residence runs as a
 * parameterised suite, the rest as plain assertions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "validation/platform/cell_rules.h"

namespace fiche::platform {
namespace {

CellValue text(std::string t) { return CellValue::text(std::move(t)); }
CellValue integer(std::int64_t v) { return CellValue::integer(v); }
CellValue real(double v) { return CellValue::real(v); }

// `what` only labels a failure. A cell written as {} in the table is a default CellValue, an empty
// cell.
struct ResidenceCase {
    const char* what;
    CellValue land;
    CellValue foreign_postcode;
    Residence expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ResidenceCase; otherwise a failing case prints as raw bytes.
std::ostream& operator<<(std::ostream& out, const ResidenceCase& c) { return out << c.what; }

class WhereTheBeneficiaryLives : public testing::TestWithParam<ResidenceCase> {};

TEST_P(WhereTheBeneficiaryLives, FromCountryAndForeignPostcode) {
    EXPECT_EQ(residence(GetParam().land, GetParam().foreign_postcode), GetParam().expected);
}

// A filled country decides alone: with country 0 the foreign post code 59000 is ignored and the
// answer stays belgium. The post code counts only when the country is empty, and a blank one is
// then the same as none, giving unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhereTheBeneficiaryLives,
    testing::Values(ResidenceCase{"country 0", integer(0), {}, Residence::belgium},
                    ResidenceCase{"country 0.0", real(0.0), {}, Residence::belgium},
                    ResidenceCase{"INS code of Belgium", integer(150), {}, Residence::belgium},
                    ResidenceCase{"France", integer(111), {}, Residence::abroad},
                    ResidenceCase{"Belgium even with a foreign post code", integer(0), text("59000"), Residence::belgium},
                    ResidenceCase{"a country as text", text("FR"), {}, Residence::abroad},
                    ResidenceCase{"no country, foreign post code", {}, text("59000"), Residence::abroad},
                    ResidenceCase{"no country, no foreign post code", {}, {}, Residence::unknown},
                    ResidenceCase{"no country, blank foreign post code", {}, text("  "), Residence::unknown}));

// The match is on numeric value, so 1, 1.0 and true agree, but 1.5 is not rounded and text "2" is
// not converted.
TEST(PersonKind, OneNaturalTwoLegalElseUnknown) {
    EXPECT_EQ(person_kind(integer(1)), PersonKind::natural);
    EXPECT_EQ(person_kind(real(1.0)), PersonKind::natural);
    EXPECT_EQ(person_kind(CellValue::boolean(true)), PersonKind::natural);
    EXPECT_EQ(person_kind(integer(2)), PersonKind::legal);
    EXPECT_EQ(person_kind(real(2.0)), PersonKind::legal);
    EXPECT_EQ(person_kind(text("2")), PersonKind::unknown);
    EXPECT_EQ(person_kind(integer(3)), PersonKind::unknown);
    EXPECT_EQ(person_kind(real(1.5)), PersonKind::unknown);
    EXPECT_EQ(person_kind(CellValue::boolean(false)), PersonKind::unknown);
    EXPECT_EQ(person_kind(CellValue()), PersonKind::unknown);
}

TEST(FilledIn, AsThePlatformSeesIt) {
    EXPECT_TRUE(is_filled_in(text("Peeters")));
    // Zero is a value, not an absence; as a country it even means Belgium.
    EXPECT_TRUE(is_filled_in(integer(0)));
    EXPECT_FALSE(is_filled_in(CellValue()));
    EXPECT_FALSE(is_filled_in(text("")));
    EXPECT_FALSE(is_filled_in(text(" \t ")));
    EXPECT_FALSE(is_filled_in(text("None")));  // the writers leave it out
}

// Form and range both count: text 0999 has four digits but lies below 1000, while real 1000.0 lies
// in range but fails on its form.
TEST(BelgianPostcode, FourDigitsFrom1000To9999AsWritten) {
    EXPECT_TRUE(is_belgian_postcode(integer(1000)));
    EXPECT_TRUE(is_belgian_postcode(integer(9999)));
    EXPECT_TRUE(is_belgian_postcode(text("2018")));
    EXPECT_FALSE(is_belgian_postcode(integer(999)));
    EXPECT_FALSE(is_belgian_postcode(integer(10000)));
    EXPECT_FALSE(is_belgian_postcode(integer(-1000)));
    EXPECT_FALSE(is_belgian_postcode(real(1000.0)));  // written as "1000.0"
    EXPECT_FALSE(is_belgian_postcode(text("0999")));
    EXPECT_FALSE(is_belgian_postcode(text("B-2018")));
}

// The width is a minimum: 1031500108 has ten digits, so width 11 adds one zero, and width 0 adds
// none. A sign, a point or an empty cell gives nullopt, so an empty text never turns into eleven
// zeros.
TEST(WrittenDigits, PaddedLikeTheWriterOrNothing) {
    EXPECT_EQ(written_digits(integer(1031500108), 11), "01031500108");
    EXPECT_EQ(written_digits(text("1031500108"), 11), "01031500108");
    EXPECT_EQ(written_digits(text("93051822361"), 11), "93051822361");
    EXPECT_EQ(written_digits(text("930518223610"), 11), "930518223610");  // longer stays longer
    EXPECT_EQ(written_digits(integer(202239951), 0), "202239951");
    EXPECT_EQ(written_digits(integer(202239951), 10), "0202239951");
    EXPECT_EQ(written_digits(real(93051822361.0), 11), std::nullopt);
    EXPECT_EQ(written_digits(integer(-1), 11), std::nullopt);
    EXPECT_EQ(written_digits(text("93.05.18"), 11), std::nullopt);
    EXPECT_EQ(written_digits(text(""), 11), std::nullopt);
    EXPECT_EQ(written_digits(CellValue(), 11), std::nullopt);
}

TEST(Amounts, NegativeAsWrittenInCents) {
    EXPECT_TRUE(is_negative_amount(integer(-1)));
    EXPECT_TRUE(is_negative_amount(real(-0.01)));
    // A hundred times this value does not fit in 64 bits, yet the sign must still come out right.
    EXPECT_TRUE(is_negative_amount(integer(std::numeric_limits<std::int64_t>::min())));
    EXPECT_TRUE(is_negative_amount(real(-1e300)));
    EXPECT_FALSE(is_negative_amount(real(-0.004)));  // 0 cents in the declaration
    EXPECT_FALSE(is_negative_amount(real(-0.0)));
    EXPECT_FALSE(is_negative_amount(integer(0)));
    EXPECT_FALSE(is_negative_amount(real(1250.5)));
    EXPECT_FALSE(is_negative_amount(text("-5")));  // no number: the schema's to report
    EXPECT_FALSE(is_negative_amount(CellValue()));
}

TEST(Amounts, CentDigitsAgainstTheLimit) {
    EXPECT_EQ(amount_in_cents(real(1250.5)), 125050);
    EXPECT_EQ(amount_in_cents(integer(15)), 1500);
    EXPECT_EQ(amount_in_cents(text("15")), std::nullopt);

    // Digits are counted on the amount in cents without its sign, so 1 000 000 000 becomes 100 000
    // 000 000, twelve digits, and its negative exceeds the limit too. Infinity also counts as too
    // long, while text has no amount and passes.
    EXPECT_FALSE(has_too_many_cent_digits(integer(999'999'999), 11));        // 99 999 999 900: 11 digits
    EXPECT_FALSE(has_too_many_cent_digits(real(999'999'999.99), 11));        // 99 999 999 999
    EXPECT_TRUE(has_too_many_cent_digits(integer(1'000'000'000), 11));       // 12 digits
    EXPECT_TRUE(has_too_many_cent_digits(integer(-1'000'000'000), 11));
    EXPECT_TRUE(has_too_many_cent_digits(integer(std::numeric_limits<std::int64_t>::max()), 11));
    EXPECT_TRUE(has_too_many_cent_digits(integer(std::numeric_limits<std::int64_t>::min()), 11));
    EXPECT_TRUE(has_too_many_cent_digits(real(std::numeric_limits<double>::infinity()), 11));
    EXPECT_FALSE(has_too_many_cent_digits(integer(0), 1));
    EXPECT_FALSE(has_too_many_cent_digits(integer(1'000'000'000), 0));  // no limit
    EXPECT_FALSE(has_too_many_cent_digits(text("1000000000000"), 11));
}

}  // namespace
}  // namespace fiche::platform
