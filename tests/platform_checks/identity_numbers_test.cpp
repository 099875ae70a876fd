#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "validation/platform/identity_numbers.h"

namespace fiche::platform {
namespace {

using Faults = std::vector<NumberFault>;
constexpr auto length = NumberFault::wrong_length;
constexpr auto first_digit = NumberFault::wrong_first_digit;
constexpr auto month = NumberFault::month_out_of_range;
constexpr auto day = NumberFault::day_out_of_range;
constexpr auto check = NumberFault::wrong_check_digits;

struct NumberCase {
    const char* what;
    std::string digits;
    Faults faults;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.what << " " << c.digits; }

// Check digits worked out by hand: 97 minus the remainder of the first nine
// digits modulo 97, with 2 000 000 000 added first for a birth from 2000 on.
const NumberCase national_numbers[] = {
    // 930518223 = 97 x 9592971 + 36, 97 - 36 = 61 (born 18 May 1993).
    {"born before 2000", "93051822361", {}},
    // 2010315001 = 97 x 20724896 + 89, 97 - 89 = 08 (born 15 March 2001).
    {"born from 2000 on", "01031500108", {}},
    // 854730033 = 97 x 8811649 + 80, 97 - 80 = 17: month 07 plus 40.
    {"bis number, sex known", "85473003317", {}},
    // 852730033 = 97 x 8791031 + 26, 97 - 26 = 71: month 07 plus 20.
    {"bis number, sex unknown", "85273003371", {}},
    // 852000012 = 97 x 8783505 + 27, 97 - 27 = 70: bis number, month and day unknown.
    {"bis number, birth date unknown", "85200001270", {}},
    // 000000001 = 97 x 0 + 1, 97 - 1 = 96: birth date wholly unknown.
    {"register number without birth date", "00000000196", {}},
    // The upper bounds of each month range, day 31:
    // 851231012 = 97 x 8775577 + 43, 97 - 43 = 54;
    // 853231012 = 97 x 8796196 + 0, 97 - 0 = 97 (remainder zero);
    // 855231012 = 97 x 8816814 + 54, 97 - 54 = 43.
    {"December, day 31", "85123101254", {}},
    {"bis number, month 32", "85323101297", {}},
    {"bis number, month 52", "85523101243", {}},
    {"check digits one off", "93051822362", {check}},
    // Born 2001 with the check digits of the rule before 2000 (76) plus one.
    {"from 2000 on, check digits one off", "01031500109", {check}},
    // 851300012 = 97 x 8776288 + 76, 97 - 76 = 21: only the month is wrong.
    {"month 13", "85130001221", {month}},
    // 853300012 = 97 x 8796907 + 33, 97 - 33 = 64.
    {"month 33, between the bis ranges", "85330001264", {month}},
    // 855300012 = 97 x 8817525 + 87, 97 - 87 = 10.
    {"month 53, beyond the bis ranges", "85530001210", {month}},
    // 850732012 = 97 x 8770433 + 11, 97 - 11 = 86.
    {"day 32", "85073201286", {day}},
    // 99 is never a check digit pair: 97 minus a remainder lies in 1..97.
    {"month, day and check digits", "85133201299", {month, day, check}},
    {"ten digits", "9305182236", {length}},
    {"twelve digits", "930518223610", {length}},
    {"with dots and a dash", "93.05.18-223.61", {length}},
    {"a letter", "9305182236a", {length}},
    {"blank at the end", "93051822361 ", {length}},
    {"nothing", "", {length}},
};

class NationalNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(NationalNumber, FaultsAsTheRegisterRules) {
    EXPECT_EQ(national_number_faults(GetParam().digits), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(Cases, NationalNumber, testing::ValuesIn(national_numbers));

const NumberCase enterprise_numbers[] = {
    // 02022399 = 97 x 20849 + 46, 97 - 46 = 51 (BE 0202.239.951).
    {"well-known number", "0202239951", {}},
    // 04031707 = 97 x 41563 + 96, 97 - 96 = 01.
    {"check digits 01", "0403170701", {}},
    // 04174971 = 97 x 43040 + 91, 97 - 91 = 06.
    {"check digits 06", "0417497106", {}},
    // 10000000 = 97 x 103092 + 76, 97 - 76 = 21.
    {"first digit 1", "1000000021", {}},
    // 00000097 = 97 x 1 + 0, 97 - 0 = 97.
    {"remainder zero gives 97", "0000009797", {}},
    {"check digits one off", "0202239952", {check}},
    {"check digits 00", "0000009700", {check}},
    // 22022399 = 97 x 227035 + 4, 97 - 4 = 93: only the first digit is wrong.
    {"first digit 2", "2202239993", {first_digit}},
    {"first digit 9 and check digits", "9202239951", {first_digit, check}},
    {"nine digits", "020223995", {length}},
    {"eleven digits", "00202239951", {length}},
    {"with dots", "0202.239.951", {length}},
    {"with country prefix", "BE0202239951", {length}},
};

class EnterpriseNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(EnterpriseNumber, FaultsAsTheKboRules) {
    EXPECT_EQ(enterprise_number_faults(GetParam().digits), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterpriseNumber, testing::ValuesIn(enterprise_numbers));

TEST(CheckDigits, NinetySevenMinusTheRemainder) {
    EXPECT_EQ(national_number_check_digits(930518223, false), 61);
    EXPECT_EQ(national_number_check_digits(930518223, true), 90);  // 2930518223 = 97 x 30211528 + 7
    EXPECT_EQ(national_number_check_digits(10315001, true), 8);
    EXPECT_EQ(national_number_check_digits(10315001, false), 76);  // 10315001 = 97 x 106340 + 21
    EXPECT_EQ(enterprise_number_check_digits(2022399), 51);
    EXPECT_EQ(enterprise_number_check_digits(97), 97);
    EXPECT_EQ(enterprise_number_check_digits(0), 97);
    EXPECT_EQ(enterprise_number_check_digits(96), 1);
}

}  // namespace
}  // namespace fiche::platform
