/*
 * Checks what judging one field adds to the error report, for two functions that each have their
 * own line format. A test passes a cell value and the failure recorder of a fresh ReportFixture,
 * then reads back the report text and the fout flag. Validate_28150 also takes a cell position and
 * shows it with the value text, whereas Validate_Algemeen shows only the field and its messages.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/validation/report_fixture.h"
#include "validation/field_validation.h"

namespace fiche {
namespace {

using test::ReportFixture;

// A debug log whose lines land in a string.
struct CapturedLog {
    // Declared before log because the sink keeps a reference to this stream: members are destroyed
    // in reverse order, so the stream outlives the logger held by log.
    std::ostringstream out;
    DebugLog log;

    CapturedLog() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
        auto logger = std::make_shared<spdlog::logger>("validation-test", sink);
        logger->set_pattern("%v");
        // A spdlog logger starts at info level, which would drop debug messages before they reach
        // the sink.
        logger->set_level(spdlog::level::debug);
        log = DebugLog(logger);
    }
};

TEST(Validate28150, EmptyRequiredFieldShowsNoneAndTheSheetCoordinate) {
    ReportFixture fx;
    Validate_28150(CellPosition{12, 3}, "f2013_naam", CellValue(), fx.failures, DebugLog());
    EXPECT_EQ(fx.lines(), std::vector<std::string>{
                              "Blad Fische28150: cel:(12,3) value: None {'f2013_naam': ['waarde ontbreekt']}"});
    EXPECT_TRUE(fx.failures.fout());
}

// The text has 13 characters against a limit of 11, and its hyphens are not digits, so the length
// message and the digits message share one map.
TEST(Validate28150, SeveralBrokenRulesGiveOneLineWithEveryMessage) {
    ReportFixture fx;
    Validate_28150(CellPosition{7, 0}, "f2011_nationaalnr", CellValue::text("800305-123-45"), fx.failures,
                   DebugLog());
    EXPECT_EQ(fx.lines(), std::vector<std::string>{
                              "Blad Fische28150: cel:(7,0) value: 800305-123-45 {'f2011_nationaalnr': "
                              "['hoogstens 11 tekens (nu 13)', 'moet bestaan uit cijfers']}"});
}

// The text has 6 characters, line break included. That raw line break spreads the record over two
// lines of the file, so the content is compared as a whole.
TEST(Validate28150, ValueTextIsWrittenUnchangedWhileMessagesAreEscaped) {
    ReportFixture fx;
    Validate_28150(CellPosition{5, 2}, "f50_2030_aardpersoon", CellValue::text("it's\n2"), fx.failures,
                   DebugLog());
    EXPECT_EQ(fx.content(),
              "Blad Fische28150: cel:(5,2) value: it's\n2 {'f50_2030_aardpersoon': ['hoogstens 1 teken (nu 6)', "
              "\"niet toegelaten: it's\\n2 (geen getal; toegelaten: 1 of 2)\", 'moet bestaan uit cijfers']}\n");
}

TEST(Validate28150, PassingValueWritesNothing) {
    ReportFixture fx;
    Validate_28150(CellPosition{5, 13}, "f50_2060_commissies", CellValue::real(1250.5), fx.failures, DebugLog());
    Validate_28150(CellPosition{5, 4}, "f2114_voornamen", CellValue(), fx.failures, DebugLog());
    EXPECT_FALSE(fx.report_exists());
    EXPECT_FALSE(fx.failures.fout());
}

// Three calls give two lines, because an empty v0030_nationaalnummer passes. The text "2023" fails
// although it holds only digits: the kind of cell counts, not its look.
TEST(ValidateAlgemeen, LineShowsOnlyTheErrorMap) {
    ReportFixture fx;
    Validate_Algemeen("v0002_inkomstenjaar", CellValue::text("2023"), fx.failures, DebugLog());
    Validate_Algemeen("v0010_bestandtype", CellValue::text("it's"), fx.failures, DebugLog());
    Validate_Algemeen("v0030_nationaalnummer", CellValue(), fx.failures, DebugLog());
    EXPECT_EQ(fx.lines(), (std::vector<std::string>{
                              "Blad Algemeen: {'v0002_inkomstenjaar': ['moet een getal zijn']}",
                              "Blad Algemeen: {'v0010_bestandtype': ['minstens 8 tekens (nu 4)', "
                              "\"niet toegelaten: it's (toegelaten: BELCOTAX of BELCOTST)\"]}"}));
    EXPECT_TRUE(fx.failures.fout());
}

TEST(FieldValidation, LogsTheFieldAndItsValueTextBeforeJudging) {
    ReportFixture fx;
    CapturedLog captured;
    Validate_Algemeen("v0002_inkomstenjaar", CellValue::integer(2023), fx.failures, captured.log);
    Validate_28150(CellPosition{5, 3}, "f2013_naam", CellValue(), fx.failures, captured.log);
    EXPECT_EQ(captured.out.str(),
              "Field --> v0002_inkomstenjaar\nvalue --> 2023\nField --> f2013_naam\nvalue --> None\n");
}

// Fields are looked up per sheet: f2013_naam is known to Validate_28150 in the tests above, yet
// Validate_Algemeen throws for it instead of writing a report line.
TEST(FieldValidation, UnknownFieldIsAProgrammingError) {
    ReportFixture fx;
    EXPECT_THROW(Validate_Algemeen("f2013_naam", CellValue(), fx.failures, DebugLog()), std::logic_error);
    EXPECT_THROW(Validate_28150(CellPosition{5, 0}, "v0014_naam", CellValue(), fx.failures, DebugLog()),
                 std::logic_error);
}

}  // namespace
}  // namespace fiche
