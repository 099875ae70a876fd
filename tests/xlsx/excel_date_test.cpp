// Date serials, date formats and ISO dates.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/xlsx/reader_test_helpers.h"
#include "xlsx/cell_styles.h"
#include "xlsx/excel_date.h"

namespace fiche {
namespace {

struct SerialCase {
    double serial;
    DateSystem system;
    std::optional<DateTime> expected;
};

TEST(DateFromSerial, BothSystemsAroundTheFictitiousLeapDayAndTheEdges) {
    // Time parts left out are zero, so `d(1900, 1, 1)` is midnight. The last argument is in
    // microseconds: 789 milliseconds is written as 789000.
    const auto d = [](int y, int mo, int day, int h = 0, int mi = 0, int s = 0, int us = 0) {
        return std::optional<DateTime>(DateTime{y, mo, day, h, mi, s, us});
    };
    const auto A = DateSystem::From1900;
    const auto B = DateSystem::From1904;
    // The time cases are written as seconds of the day over 86400: 45296.789 is 12 * 3600 + 34 *
    // 60 + 56.789, so 12:34:56.789. Serials that are no number or far too large must be refused
    // before any conversion to an integer, which C++ leaves undefined for them. -0.5 has a case of
    // its own because cutting off its fraction would give day 0, a valid day.
    const SerialCase cases[] = {
        {1, A, d(1900, 1, 1)},
        {59, A, d(1900, 2, 28)},
        {60, A, d(1900, 2, 28)},  // Excel's 29 February 1900 folds into the day before
        {61, A, d(1900, 3, 1)},
        {29285, A, d(1980, 3, 5)},
        {44927, A, d(2023, 1, 1)},
        {44927.5, A, d(2023, 1, 1, 12)},
        {1 + 45296.789 / 86400.0, A, d(1900, 1, 1, 12, 34, 56, 789000)},
        {1 + 43200.9999996 / 86400.0, A, d(1900, 1, 1, 12, 0, 1, 0)},  // rounds up into the next second
        {1.9999999999999, A, d(1900, 1, 2)},                           // ... and into the next day
        // Time is kept to the millisecond: 15 significant digits of 23:59 carry 4 microseconds of noise.
        {18628.9993055556, A, d(1950, 12, 31, 23, 59)},
        {1 + 45296.7894 / 86400.0, A, d(1900, 1, 1, 12, 34, 56, 789000)},
        {1 + 45296.7896 / 86400.0, A, d(1900, 1, 1, 12, 34, 56, 790000)},
        {1 + 86399.9996 / 86400.0, A, d(1900, 1, 2)},
        {0.25, A, d(1899, 12, 31, 6)},                                 // a bare time of day
        {2958465, A, d(9999, 12, 31)},
        {2958466, A, std::nullopt},
        {-1, A, std::nullopt},
        {-0.5, A, std::nullopt},
        {1e300, A, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), A, std::nullopt},
        {0, B, d(1904, 1, 1)},
        {27823, B, d(1980, 3, 5)},  // 1462 days less than in the 1900 system
        {43465.75, B, d(2023, 1, 1, 18)},
        {2957003, B, d(9999, 12, 31)},
        {2957004, B, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial " << c.serial << (c.system == B ? " (1904)" : " (1900)"));
        EXPECT_EQ(date_time_from_serial(c.serial, c.system), c.expected);
    }
}

TEST(DateFormatCode, RecognisesDatesAndTimesButNotQuotedOrBracketedLetters) {
    // Brackets hide their letters, as in [Red] or [$-413], except when they hold an elapsed time
    // such as [h], [mm] or [SS]. Case does not matter.
    const char* dates[] = {"d/m/yyyy",       "dd-mm-yy",         "DD/MM/YYYY", "[$-413]d mmmm yyyy",
                           "h:mm AM/PM",     "[h]:mm:ss",        "[mm]:ss",    "[SS]",
                           "yyyy-mm-dd;@",   "[Red]d-m-y",       "mmm",        "\"Datum: \"dd/mm/yyyy"};
    // Letters that are quoted or follow a backslash are literal text, and date letters after the
    // first semicolon do not count: "0;dd" is a number. An unclosed quote or bracket must end
    // quietly as no date.
    const char* numbers[] = {"General",        "0.00;[Red]-0.00", "\"d\"0",    "#,##0 \"dagen\"",
                             "0.00E+00",       "@",               "\\d0",      "* #,##0",
                             "[$\xE2\x82\xAC-813] #,##0.00", "0;dd",  "[>=100]0", "",
                             "[Blue]0",        "_-* #,##0_-",     "0\"",       "0[h"};
    for (const char* code : dates) EXPECT_TRUE(is_date_format_code(code)) << code;
    for (const char* code : numbers) EXPECT_FALSE(is_date_format_code(code)) << code;
}

TEST(DateFormatCode, BuiltInDateIds) {
    // Running through all the ids from 0 to 199 also covers the neighbours of both ranges: 13 and
    // 23, 44 and 48.
    for (int id = 0; id < 200; ++id) {
        const bool date = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
        EXPECT_EQ(is_builtin_date_format(id), date) << id;
    }
}

TEST(IsoDate, ParsesWhatDateCellsStoreAndRefusesImpossibleDays) {
    // Fractions are rounded to the microsecond here, where serials keep only milliseconds:
    // .1234567 becomes 123457. Rounding carries all the way up, so 23:59:59.9999999 on 31 December
    // 2023 is 1 January 2024. An offset such as +01:00 is accepted but does not shift the time.
    // Hour 24 is refused, with or without a date.
    const struct {
        const char* text;
        std::optional<DateTime> expected;
        // The default lets most rows leave the system out. It matters for a time without a date,
        // which needs a day to fall on.
        DateSystem system = DateSystem::From1900;
    } cases[] = {
        {"2023-01-15", DateTime{2023, 1, 15, 0, 0, 0, 0}},
        {"2023-01-15T10:20", DateTime{2023, 1, 15, 10, 20, 0, 0}},
        {"2023-01-15T10:20:30+01:00", DateTime{2023, 1, 15, 10, 20, 30, 0}},
        {"2023-01-15T10:20:30.1234567", DateTime{2023, 1, 15, 10, 20, 30, 123457}},
        {"2023-12-31T23:59:59.9999999", DateTime{2024, 1, 1, 0, 0, 0, 0}},
        {"2024-02-29", DateTime{2024, 2, 29, 0, 0, 0, 0}},
        {"2024-02-29", DateTime{2024, 2, 29, 0, 0, 0, 0}, DateSystem::From1904},
        // A time alone falls on the day of serial 0, like a serial below 1.
        {"10:10:10", DateTime{1899, 12, 31, 10, 10, 10, 0}},
        {"10:10:10", DateTime{1904, 1, 1, 10, 10, 10, 0}, DateSystem::From1904},
        {"T08:05", DateTime{1899, 12, 31, 8, 5, 0, 0}},
        {"23:59:59.123456Z", DateTime{1899, 12, 31, 23, 59, 59, 123456}},
        {"23:59:59.9999999", DateTime{1900, 1, 1, 0, 0, 0, 0}},
        {"24:00:00", std::nullopt},
        {"10:10:", std::nullopt},
        {"10:10:10 uur", std::nullopt},
        {"T", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2023-13-01", std::nullopt},
        {"2023-01-15T24:00:00", std::nullopt},
        {"2023-01-15T10:60", std::nullopt},
        {"15-01-2023", std::nullopt},
        {"2023-01-15 extra", std::nullopt},
        {"2023-01-15T10:20:30.", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_iso_date_time(c.text, c.system), c.expected) << c.text;
}

// A serial becomes a date only through its cell style; the same number
// under a number format stays a number.
TEST(DateCells, StyleDecidesAndDate1904IsHonoured) {
    // Nearly the same number stands under every style, so a difference in the result can come only
    // from `s`. Columns A to K arrive as positions 0 to 10 of the line.
    const std::string cells = R"(<row r="5">)"
                              R"(<c r="A5" s="1"><v>29285</v></c>)"    // built-in 14
                              R"(<c r="B5" s="2"><v>29285</v></c>)"    // custom d/mm/yyyy
                              R"(<c r="C5" s="3"><v>29285</v></c>)"    // 0.00;[Red]-0.00
                              R"(<c r="D5" s="4"><v>29285</v></c>)"    // "d"0
                              R"(<c r="E5" s="5"><v>29285</v></c>)"    // built-in 2 (0.00)
                              R"(<c r="F5" s="1"><v>-5</v></c>)"       // negative: no date
                              R"(<c r="G5" s="6"><v>1.25</v></c>)"     // [h]:mm
                              R"(<c r="H5" s="1"><v>44927.5</v></c>)"  // real serial
                              R"(<c r="I5" s="7"><v>29285</v></c>)"    // built-in 14 again
                              R"(<c r="J5"><v>29285</v></c>)"          // no style
                              R"(<c r="K5" s="1"><v>18628.9993055556</v></c>)"  // 23:59 in 15 digits
                              "</row>";
    // The first list defines custom formats by id, the second gives the format id for each value
    // of `s`. So `s="2"` leads to 164, "d/mm/yyyy", and `s="5"` to the built-in number format 2.
    const std::string plain_styles =
        test::raw_styles({{164, "d/mm/yyyy"}, {165, "0.00;[Red]-0.00"}, {166, "\"d\"0"}, {167, "[h]:mm"}},
                         {0, 14, 164, 165, 166, 2, 167, 14});

    test::TempFolder folder;
    // One RawWorkbook is changed step by step for three workbooks, so whatever a step sets stays
    // in force for the next until it is set again.
    test::RawWorkbook raw;
    raw.line_sheet_data = cells;
    raw.styles = plain_styles;
    const auto line = test::walk_lines(test::open_raw(folder, raw, "1900.xlsx")).at(0).line;
    const CellValue date_1980 = CellValue::date_time({1980, 3, 5, 0, 0, 0, 0});
    EXPECT_EQ(line[0], date_1980);
    EXPECT_EQ(line[1], date_1980);
    EXPECT_EQ(line[2], CellValue::integer(29285));
    EXPECT_EQ(line[3], CellValue::integer(29285));
    EXPECT_EQ(line[4], CellValue::integer(29285));
    // A date style does not make a date of a serial that has none: the value stays the number that
    // was stored.
    EXPECT_EQ(line[5], CellValue::integer(-5));
    // An elapsed-time format gives a date and time too: 1.25 is day 1, 1 January 1900, plus a
    // quarter of a day, 6:00.
    EXPECT_EQ(line[6], CellValue::date_time({1900, 1, 1, 6, 0, 0, 0}));
    EXPECT_EQ(line[7], CellValue::date_time({2023, 1, 1, 12, 0, 0, 0}));
    EXPECT_EQ(line[8], date_1980);
    EXPECT_EQ(line[9], CellValue::integer(29285));
    EXPECT_EQ(line[10], CellValue::date_time({1950, 12, 31, 23, 59, 0, 0}));

    // A custom format that reuses a built-in id replaces it.
    raw.styles = test::raw_styles({{14, "0.0"}, {164, "d/mm/yyyy"}}, {0, 14, 164, 0, 0, 0, 0, 0});
    // Column A has style 1, whose id 14 now means "0.0", so it turns into a number. Column B goes
    // through id 164 and is still a date, which shows that only the redefined id changed.
    const auto redefined = test::walk_lines(test::open_raw(folder, raw, "redefined.xlsx")).at(0).line;
    EXPECT_EQ(redefined[0], CellValue::integer(29285));
    EXPECT_EQ(redefined[1], date_1980);

    // The plain styles have to be put back first, since the redefined id 14 would make column A a
    // number again.
    raw.styles = plain_styles;
    raw.date1904 = true;
    raw.line_sheet_data = cells + R"(<row r="6"><c r="A6" t="d"><v>10:10:10</v></c></row>)";
    const auto lines_1904 = test::walk_lines(test::open_raw(folder, raw, "1904.xlsx"));
    // The same serial 29285 lies 1462 days later than in the 1900 system: 5 March 1980 becomes 6
    // March 1984.
    EXPECT_EQ(lines_1904.at(0).line[0], CellValue::date_time({1984, 3, 6, 0, 0, 0, 0}));
    EXPECT_EQ(lines_1904.at(0).line[2], CellValue::integer(29285));
    // A time alone falls on the epoch's day of the workbook's date system.
    EXPECT_EQ(lines_1904.at(1).line[0], CellValue::date_time({1904, 1, 1, 10, 10, 10, 0}));
}

TEST(DateSerial, BothDateSystemsAroundTheirEdges) {
    // Days before the first day of a system have no serial. The way back is thus narrower than the
    // way in: serial 0.25 reads as 31 December 1899, but that day gives no serial. For one day the
    // two systems differ by 1462: 44992 against 43530.
    const struct {
        DateTime when;
        DateSystem system;
        std::optional<double> serial;
    } cases[] = {
        {{1900, 1, 1}, DateSystem::From1900, 1.0},
        {{1900, 2, 28}, DateSystem::From1900, 59.0},
        {{1900, 3, 1}, DateSystem::From1900, 61.0},  // 60 is the phantom 29 February 1900
        {{2023, 3, 7}, DateSystem::From1900, 44992.0},
        {{2023, 3, 7, 12, 0, 0}, DateSystem::From1900, 44992.5},
        {{2023, 3, 7, 6, 0, 0, 0}, DateSystem::From1900, 44992.25},
        {{1899, 12, 31}, DateSystem::From1900, std::nullopt},
        {{1904, 1, 1}, DateSystem::From1904, 0.0},
        {{2023, 3, 7}, DateSystem::From1904, 43530.0},
        {{1903, 12, 31}, DateSystem::From1904, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto serial = date_serial(c.when, c.system);
        // Comparing doubles exactly works here because every expected fraction, .5 and .25, is
        // exact in binary. Other times of day would need a tolerance.
        EXPECT_EQ(serial, c.serial) << value_text(CellValue::date_time(c.when)) << (c.system == DateSystem::From1904 ? " 1904" : " 1900");
    }
}

}  // namespace
}  // namespace fiche
