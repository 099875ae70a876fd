// The single-value rules of the 2026 format and the conversions to its forms.

#include <gtest/gtest.h>

#include "declaration/jsonl/field_rules.h"

namespace fiche::jsonl {
namespace {

// A leading 0 gives way to +32, so 092345678 becomes +3292345678, and 0032 becomes +32 too. A
// number already written with a plus keeps its country. The flag is set for the 0475 numbers in
// either notation and clear for the others.
TEST(InternationalPhone, BelgianNumbersAsPeopleWriteThem) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"092345678", "+3292345678", false},
        {"09 234 56 78", "+3292345678", false},
        {"09/234.56.78", "+3292345678", false},
        {"02-345-67-89", "+3223456789", false},
        {"0475 12 34 56", "+32475123456", true},
        {"+32 9 234 56 78", "+3292345678", false},
        {"0032 475 12 34 56", "+32475123456", true},
        {"+31 (20) 123 4567", "+31201234567", false},
    };
    for (const auto& [written, international, mobile] : cases) {
        const auto phone = international_phone(written);
        // Fatal, as the lines below read through the optional.
        ASSERT_TRUE(phone.has_value()) << written;
        EXPECT_EQ(phone->international, international) << written;
        EXPECT_EQ(phone->mobile, mobile) << written;
    }
}

TEST(InternationalPhone, RefusesWhatCannotBeMadeInternational) {
    // Each text fails for its own reason: empty, no leading zero, a digit too few, too many
    // digits, trailing words, too short after the country code, 16 digits where international
    // numbers have at most 15, a plus in the middle, or a doubled plus.
    for (const char* written : {"", "2345678", "92345678", "09234567", "0923456789012", "09 234 56 78 ext 3",
                                "+32 12", "+1234567890123456", "09+2345678", "++3292345678"}) {
        EXPECT_FALSE(international_phone(written).has_value()) << written;
    }
}

TEST(PlatformEmail, FollowsTheSchemaPattern) {
    for (const char* good : {"a@b.be", "boekhouding@toekomst.be", "first.last+tag@mail.example.com", "x_y%z-1@a-b.c.de"}) {
        EXPECT_TRUE(is_platform_email(good)) << good;
    }
    // The last two pass the XML years' pattern but not the platform's.
    for (const char* bad : {"", "@b.be", "a@.be", "a@b", "a@b.c", "a b@c.be", "a@b@c.be", "a@b.b1", "a@b_c.be",
                            "jan@toekomst.be ", "a@b.123"}) {
        EXPECT_FALSE(is_platform_email(bad)) << bad;
    }
}

// 0 stands for Belgium and becomes 150, both as a number and as text. Text may have spaces around
// it and leading zeros up to five digits, so "00103" gives 103.
TEST(InsCountry, MapsTheWorkbookCodes) {
    const std::vector<std::pair<CellValue, std::string>> known = {
        {CellValue::integer(0), "150"},        {CellValue::integer(150), "150"}, {CellValue::integer(111), "111"},
        {CellValue::integer(129), "129"},      {CellValue::text("00103"), "103"}, {CellValue::text("0"), "150"},
        {CellValue::text(" 111 "), "111"},
    };
    for (const auto& [cell, code] : known) {
        EXPECT_EQ(ins_country(cell), code) << value_text(cell);
    }
    // "000111" is refused for its six digits although its value would be a known code, and 99
    // because two digits are not filled up to three. The boolean false must not pass for the 0
    // that means Belgium.
    for (const CellValue& unknown : {CellValue(), CellValue::integer(12345), CellValue::integer(99), CellValue::integer(-111),
                                     CellValue::integer(1000), CellValue::text("FR"), CellValue::text("111a"),
                                     CellValue::text("000111"), CellValue::real(111.5), CellValue::boolean(false)}) {
        EXPECT_FALSE(ins_country(unknown).has_value()) << value_text(unknown);
    }
}

TEST(IdentificationPatterns, NationalAndEnterpriseNumbers) {
    // The refused numbers below each change one part of this one: its length, month, day, check
    // digits or last character. 98 is out of range because a check of 97 minus a remainder runs
    // from 1 to 97.
    EXPECT_TRUE(is_ssin("85073100155"));
    EXPECT_TRUE(is_ssin("00422900197"));  // bis number: month + 40
    EXPECT_FALSE(is_ssin("8507310015"));  // 10 digits
    EXPECT_FALSE(is_ssin("85133100155")); // month 13
    EXPECT_FALSE(is_ssin("85073200155")); // day 32
    EXPECT_FALSE(is_ssin("85073100198")); // check 98
    EXPECT_FALSE(is_ssin("8507310015a"));

    // The first digit decides: 0 and 9 pass for organisations, 1 for persons, and a 9 that suits
    // an organisation is refused for a person.
    EXPECT_TRUE(is_organisation_cbein("0412345678"));
    EXPECT_TRUE(is_organisation_cbein("9412345678"));
    EXPECT_FALSE(is_organisation_cbein("2412345678"));
    EXPECT_FALSE(is_organisation_cbein("041234567"));
    EXPECT_TRUE(is_person_cbein("1412345678"));
    EXPECT_FALSE(is_person_cbein("9412345678"));

    EXPECT_TRUE(is_tin("FR123456789"));
    EXPECT_FALSE(is_tin(""));
    // Separators are refused here, so a number typed with them has to go through compact_tin
    // first.
    EXPECT_FALSE(is_tin("FR-123"));
}

TEST(IdentificationDigits, RestoresLostZerosAndDropsSeparators) {
    // A numeric cell cannot hold a leading zero. The second argument is the full length: ten
    // digits are filled up to 11 with one zero, and below nine digits up to 10.
    EXPECT_EQ(identification_digits(CellValue::integer(5073100155), 11), "05073100155");
    EXPECT_EQ(identification_digits(CellValue::integer(412345678), 10), "0412345678");
    EXPECT_EQ(identification_digits(CellValue::text("0412.345.678"), 10), "0412345678");
    EXPECT_EQ(identification_digits(CellValue::text("85.07.31-001.55"), 11), "85073100155");
    EXPECT_EQ(identification_digits(CellValue::text("BE0412345678"), 10), "BE0412345678");  // left for the pattern to refuse
    EXPECT_EQ(identification_digits(CellValue(), 11), "");
    // The text None counts as an empty cell and gives no digits, not a row of zeros.
    EXPECT_EQ(identification_digits(CellValue::text("None"), 11), "");
    EXPECT_EQ(compact_tin(CellValue::text("FR 123 456/789")), "FR123456789");
}

}  // namespace
}  // namespace fiche::jsonl
