/*
 * Pins the text that report_line makes of a Failure: a line failure shows cell, value and message
 * map, a general data failure the map alone. One test takes its Failure from check_line, the
 * others build it by hand. The last test covers cell_address, which turns a row and a position
 * into a name such as A7.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/error_map.h"
#include "validation/platform/platform_checks.h"
#include "validation/platform/platform_failure.h"

namespace fiche::platform {
namespace {

CellValue text(std::string t) { return CellValue::text(std::move(t)); }

const std::string nn_check =
    "cel A7: het rijksregisternummer heeft een ongeldig controlegetal: Belcotax weigert het hele bestand";

TEST(ReportLine, LineFailureInTheLayoutOfAFieldLine) {
    const Failure failure{Sheet::lines, 7, 0, "f2011_nationaalnr", text("93051822362"), {nn_check}};
    EXPECT_EQ(report_line(failure),
              "Blad Fische28150: cel:(7,0) value: 93051822362 {'f2011_nationaalnr': ['" + nn_check + "']}");
}

TEST(ReportLine, GeneralDataShowsTheMapOnly) {
    const Failure failure{Sheet::general_data, 14, general_data_column, "v0024_nationaalnr", text("0202239952"),
                          {"cel C14: het ondernemingsnummer heeft een ongeldig controlegetal: Belcotax weigert het hele "
                           "bestand"}};
    EXPECT_EQ(report_line(failure),
              "Blad Algemeen: {'v0024_nationaalnr': ['cel C14: het ondernemingsnummer heeft een ongeldig "
              "controlegetal: Belcotax weigert het hele bestand']}");
}

TEST(ReportLine, FromTheLineCheckWithSeveralMessages) {
    // The line has no name or address, but with country 0 that's no failure. Column B alone fails,
    // twice: 2202239951 starts with 2, and 22022399 leaves 4 when divided by 97, which asks for 93
    // instead of 51.
    Line line;
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2018_landwoonplaats] = CellValue::integer(0);
    line[pos_f50_2110_kbonbr] = CellValue::integer(2202239951);
    const auto failures = check_line(2025, 12, line);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(report_line(failures[0]),
              "Blad Fische28150: cel:(12,1) value: 2202239951 {'f50_2110_kbonbr': ['cel B12: het ondernemingsnummer "
              "moet met 0 of 1 beginnen: Belcotax weigert het hele bestand', 'cel B12: het ondernemingsnummer heeft "
              "een ongeldig controlegetal: Belcotax weigert het hele bestand']}");
}

TEST(ReportLine, ValueTextOfAnEmptyCell) {
    const Failure failure{Sheet::lines, 5, 3, "f2013_naam", CellValue(), {"m"}};
    EXPECT_EQ(report_line(failure), "Blad Fische28150: cel:(5,3) value: None {'f2013_naam': ['m']}");
}

// The report quotes messages one way; lines of both kinds must read alike.
TEST(ReportLine, QuotesMessagesAsTheErrorReportDoes) {
    const std::vector<std::string> messages = {
        "plain", "it's", "say \"hi\"", "both ' and \"", "back\\slash", "two\nlines", "tab\there",
        "bell\x07", "c1 \xC2\x85 control", "é stays",
    };
    for (const std::string& message : messages) {
        const Failure failure{Sheet::general_data, 14, general_data_column, "v0024_nationaalnr", text("x"), {message}};
        const std::vector<std::string> one = {message};
        // The expected text comes from error_map_text instead of a literal, so the test holds the
        // two quotings equal, whatever their rules are.
        EXPECT_EQ(report_line(failure), "Blad Algemeen: " + error_map_text("v0024_nationaalnr", one)) << message;
    }
}

TEST(CellAddress, LetterAndRow) {
    EXPECT_EQ(cell_address(7, 0), "A7");
    // Positions count from 0, so 23 is X. Position 26 lies just past Z and throws, as -1 does,
    // instead of giving a name of two letters.
    EXPECT_EQ(cell_address(12, 23), "X12");
    EXPECT_EQ(cell_address(14, general_data_column), "C14");
    EXPECT_THROW(cell_address(1, 26), std::out_of_range);
    EXPECT_THROW(cell_address(1, -1), std::out_of_range);
}

}  // namespace
}  // namespace fiche::platform
