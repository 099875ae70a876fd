/*
 * Pins the exact text that cell values of each kind turn into, the form of a cell coordinate, and
 * the UTF-8 helpers that count, cut and check text for XML.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/cell_value.h"
#include "xlsx/utf8.h"

namespace fiche {
namespace {

struct RealCase {
    double value;
    const char* text;
};

class RealValueText : public ::testing::TestWithParam<RealCase> {};

// Plain decimals run from 0.0001 up to just below 1e16, outside that an exponent of at least two
// digits is used: 9999999999999998.0, the last double before 1e16, stays plain, while 1e16 gives
// 1e+16. Whole numbers keep ".0", and the sign of -0.0 survives.
TEST_P(RealValueText, IsShortestRoundTripWithPlainDecimalsInTheMiddleRange) {
    EXPECT_EQ(value_text(CellValue::real(GetParam().value)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealValueText,
    ::testing::Values(RealCase{1500.0, "1500.0"}, RealCase{0.1, "0.1"}, RealCase{1234.56, "1234.56"},
                      RealCase{0.1 + 0.2, "0.30000000000000004"}, RealCase{-2.5, "-2.5"}, RealCase{0.0, "0.0"},
                      RealCase{-0.0, "-0.0"}, RealCase{0.0001, "0.0001"}, RealCase{0.00012345, "0.00012345"},
                      RealCase{1e-05, "1e-05"}, RealCase{1.5e-7, "1.5e-07"}, RealCase{1e15, "1000000000000000.0"},
                      RealCase{9999999999999998.0, "9999999999999998.0"}, RealCase{1e16, "1e+16"},
                      RealCase{1.2345e20, "1.2345e+20"}, RealCase{1e100, "1e+100"}, RealCase{123456789.0, "123456789.0"},
                      RealCase{5e-324, "5e-324"}, RealCase{1.7976931348623157e308, "1.7976931348623157e+308"},
                      RealCase{std::numeric_limits<double>::infinity(), "inf"}));

TEST(ValueText, EachKind) {
    EXPECT_EQ(value_text(CellValue()), "None");
    EXPECT_EQ(value_text(CellValue::integer(1500)), "1500");
    EXPECT_EQ(value_text(CellValue::integer(-42)), "-42");
    // The smallest 64-bit integer has no positive counterpart, so code that negates before
    // printing would overflow here.
    EXPECT_EQ(value_text(CellValue::integer(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(value_text(CellValue::text("  a\nb ")), "  a\nb ");
    EXPECT_EQ(value_text(CellValue::boolean(true)), "True");
    EXPECT_EQ(value_text(CellValue::boolean(false)), "False");
    EXPECT_EQ(value_text(CellValue::date_time({1980, 3, 5, 0, 0, 0, 0})), "1980-03-05 00:00:00");
    // Microseconds are padded to six digits, 250 giving .000250, and left out when zero, as in the
    // case above.
    EXPECT_EQ(value_text(CellValue::date_time({2023, 12, 31, 23, 59, 7, 250})), "2023-12-31 23:59:07.000250");
}

TEST(ValueText, CoordinateUsesSheetRowAndZeroBasedColumn) {
    EXPECT_EQ(Geef_coordinate(5, 0), "(5,0)");
    EXPECT_EQ(Geef_coordinate(12, 23), "(12,23)");
    EXPECT_EQ(Geef_coordinate(7, 10), "(7,10)");
}

// Offsets and lengths are in characters: the text has 6 characters in 9 bytes, so offset 4 is byte
// 5. A length past the end is cut short and a start past the end gives an empty string.
TEST(Utf8, CountsAndCutsByCharacter) {
    const std::string name = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €"
    EXPECT_EQ(utf8_length(name), 6u);
    EXPECT_EQ(utf8_substr(name, 0, 4), "Caf\xC3\xA9");
    EXPECT_EQ(utf8_substr(name, 4, 100), " \xE2\x82\xAC");
    EXPECT_EQ(utf8_substr(name, 10, 3), "");
}

TEST(Utf8, FlagsWhatXmlCannotCarry) {
    EXPECT_FALSE(has_xml_unsafe_char("tab\tlf\ncr\r \xC3\xA9 \xF0\x9F\x98\x80"));
    // The explicit length keeps the NUL in the string; built from the literal alone, it would end
    // before it.
    EXPECT_TRUE(has_xml_unsafe_char(std::string("nul\0", 4)));
    EXPECT_TRUE(has_xml_unsafe_char("bell\x07"));
    EXPECT_TRUE(has_xml_unsafe_char("\xED\xA0\x80"));  // a lone surrogate, kept by the reader
    EXPECT_TRUE(has_xml_unsafe_char("\xEF\xBF\xBF"));  // U+FFFF
    EXPECT_TRUE(has_xml_unsafe_char("\xC3"));          // cut off
    EXPECT_TRUE(has_xml_unsafe_char("\xC0\x80"));      // overlong
}

}  // namespace
}  // namespace fiche
