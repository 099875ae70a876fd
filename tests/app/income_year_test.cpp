// The income year of a run: the declaration of 2024 and 2025 is the 2023 one
// with that year, validated against the year's schema; C3 must hold the year
// chosen; the platform's checks warn for 2023 and refuse from 2024 on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/conversion_run.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// Lies beside the workbook under a fixed name, like the error report, and does not follow the
// workbook's stem as the outputs do.
const char* const warnings_name = "Fische28150_WAARSCHUWINGEN.txt";
// The line of the national number of the first line (A5) when its check
// digits are wrong, as the platform checks render it.
const char* const wrong_check_digit_cell = "Blad Fische28150: cel:(5,0) value: 85010112345 {'f2011_nationaalnr': [";

// A folder with the print template, a workbook and the run's dialogs.
struct YearRun {
    // The folder is a member and so exists before this body runs. Every YearRun has a folder and
    // dialogs of its own, which lets one test compare two runs without the files of one reaching
    // the other.
    YearRun() { test::write_minimal_print_template(folder / gen_print_template_name); }

    // The chosen year and the value of C3 are separate arguments so that a test can make them
    // disagree. The workbook is written anew at each call, but reports, warnings and outputs of an
    // earlier call stay in the folder for the run to deal with.
    ExitStatus convert(int income_year, int c3, const std::vector<Line>& lines, bool check_only = false) {
        GeneralData general = test::valid_general_data();
        general.v0002_inkomstenjaar = CellValue::integer(c3);
        test::write_input_workbook(workbook(), general, lines);
        ConversionRequest request;
        request.filename = workbook().string();
        // A fixed clock keeps two runs comparable: a time that found its way into the declaration
        // would be the same in both.
        request.now = DateTime{2025, 2, 7, 9, 30, 0, 0};
        request.income_year = income_year;
        request.check_only = check_only;
        return run_conversion(request, dialogs, DebugLog());
    }

    fs::path workbook() const { return folder / "fiches.xlsx"; }
    fs::path xml() const { return folder / "fiches.xml"; }
    fs::path print() const { return folder / "fiches_GEN_PRINT.xlsx"; }
    fs::path report() const { return folder / error_report_name; }
    fs::path warnings() const { return folder / warnings_name; }
    // The error report, to show why a run failed.
    std::string report_text() const { return fs::exists(report()) ? test::read_file(report()) : std::string(); }

    test::TempFolder folder;
    test::RecordingDialogs dialogs;
};

// Lines as a real declaration has them: persons with and without national
// number, a legal person, several amounts.
std::vector<Line> realistic_lines() {
    // The 2 goes before the first nine digits: 2010203123 leaves 52 when divided by 97, and 97 -
    // 52 = 45, the number's last two digits. Without the 2 the remainder would be 81 and the
    // digits would have to be 16.
    Line second = test::valid_natural_person_line();
    second[pos_f2011_nationaalnr] = CellValue::text("01020312345");  // born 2001: the "2" variant
    second[pos_f2013_naam] = CellValue::text("Peeters-D\xC3\xA9sir\xC3\xA9");
    // The total must equal the sum of the amounts: 99.99 + 800 = 899.99. Whole and real cells are
    // mixed on purpose of that sum.
    second[pos_f50_2060_commissies] = CellValue::real(99.99);
    second[pos_f50_2061_erelonenofvacatie] = CellValue::integer(800);
    second[pos_f50_2064_totaal] = CellValue::real(899.99);
    second[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(899.99);

    // Starts from an empty line, not from the valid person, so no first names or birth data slip
    // into a legal person. The number's check digits fit: 4567890 leaves 63 modulo 97, and 97 - 63
    // = 34.
    Line company;
    company[pos_f2011_nationaalnr] = CellValue::text("0456789034");  // a legal person: enterprise number in A
    company[pos_f50_2030_aardpersoon] = CellValue::integer(2);
    company[pos_f2013_naam] = CellValue::text("Kin\xC3\xA9 & Fysio BV");
    company[pos_f2015_adres] = CellValue::text("Markt 5");
    company[pos_f2016_postcodebelgisch] = CellValue::integer(3000);
    company[pos_f2017_gemeente] = CellValue::text("Leuven");
    company[pos_f2018_landwoonplaats] = CellValue::integer(150);
    company[pos_f50_2061_erelonenofvacatie] = CellValue::real(4321.1);
    company[pos_f50_2064_totaal] = CellValue::real(4321.1);
    company[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(4321.1);
    return {test::valid_natural_person_line(), second, company};
}

// Returns xmllint's exit code, 0 when the document fits the year's schema, and -1 when the command
// did not end normally. What it printed, errors included, goes through a file beside the XML into
// messages.
int xmllint_status(const fs::path& xml, int income_year, std::string& messages) {
    const fs::path out = xml.parent_path() / "xmllint.txt";
    const std::string command = std::string("xmllint --noout --schema '") + FICHE_SOURCE_DIR +
                                "/tests/declaration/data/belcotax-" + std::to_string(income_year) + ".xsd' '" +
                                xml.string() + "' >'" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    messages = test::read_file(out);
    // std::system gives a wait status, not an exit code, so it has to be unpacked. If the shell
    // cannot find xmllint it exits with 127, which makes the test fail instead of passing
    // unchecked.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The search goes on behind the text just put in, so a replacement that contains the searched text
// is not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be
// empty, since it would be found at every position.
std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class LaterYearTest : public ::testing::TestWithParam<int> {};

TEST_P(LaterYearTest, DeclarationValidatesAgainstTheYearsSchemaAndIsThe2023OneWithThatYear) {
    const int year = GetParam();
    // The 2023 run is the yardstick: the same lines go through both years, and the two documents
    // are compared below.
    YearRun earlier;
    ASSERT_EQ(earlier.convert(2023, 2023, realistic_lines()), ExitStatus::Converted) << earlier.report_text();
    YearRun later;
    ASSERT_EQ(later.convert(year, year, realistic_lines()), ExitStatus::Converted) << later.report_text();

    const std::string document = test::read_file(later.xml());
    std::string messages;
    EXPECT_EQ(xmllint_status(later.xml(), year, messages), 0) << messages;

    const std::string y = std::to_string(year);
    // These elements occur once in a document, whereas f2002_inkomstenjaar below occurs once per
    // line, three times here.
    for (const char* element : {"v0002_inkomstenjaar", "a1002_inkomstenjaar", "r8002_inkomstenjaar",
                                "r9002_inkomstenjaar"})
        EXPECT_EQ(occurrences(document, std::string("<") + element + ">" + y + "</"), 1u) << element;
    EXPECT_EQ(occurrences(document, "<f2002_inkomstenjaar>" + y + "</"), realistic_lines().size());
    EXPECT_EQ(occurrences(document, ">2023<"), 0u);
    // The pattern includes the end of the tag, so only year elements are rewritten. A 2023 in
    // another place stays as it is in the expected text and would show up as a difference.
    EXPECT_EQ(document, replaced_all(test::read_file(earlier.xml()), "_inkomstenjaar>2023<", "_inkomstenjaar>" + y + "<"));
    EXPECT_FALSE(fs::exists(later.warnings()));
    // The final message names the year.
    ASSERT_FALSE(later.dialogs.boxes.empty());
    EXPECT_EQ(later.dialogs.boxes.back().kind, "final");
    EXPECT_NE(later.dialogs.boxes.back().text.find("Inkomstenjaar " + y), std::string::npos)
        << later.dialogs.boxes.back().text;
}

TEST_P(LaterYearTest, C3ThatIsNotTheChosenYearFailsOnTheYearAndWritesNothing) {
    const int year = GetParam();
    // One year before the chosen one or further back, and one after it: 2023 and 2025 for 2024,
    // 2023 and 2026 for 2025.
    for (const int c3 : {2023, year + 1}) {
        SCOPED_TRACE(c3);
        YearRun run;
        EXPECT_EQ(run.convert(year, c3, realistic_lines()), ExitStatus::ValidationErrors);
        const std::string report = test::read_file(run.report());
        // rfind with position 0 can match at the very start alone, so this asks that the year is
        // the first thing reported.
        EXPECT_EQ(report.rfind("Blad Algemeen: {'v0002_inkomstenjaar': [", 0), 0u) << report;
        EXPECT_NE(report.find(std::to_string(year)), std::string::npos) << report;
        EXPECT_FALSE(fs::exists(run.xml()));
        EXPECT_FALSE(fs::exists(run.print()));
    }
}

INSTANTIATE_TEST_SUITE_P(Years, LaterYearTest, ::testing::Values(2024, 2025));

TEST(PlatformChecksOfARun, AWrongCheckDigitWarnsFor2023AndIsAnErrorFrom2024On) {
    Line wrong = test::valid_natural_person_line();
    // The valid line has 85010112387: 850101123 leaves 10 modulo 97, and 97 - 10 = 87. With 45 at
    // the end the number keeps its form and fails on the check digits alone.
    wrong[pos_f2011_nationaalnr] = CellValue::text("85010112345");

    YearRun clean;
    ASSERT_EQ(clean.convert(2023, 2023, {test::valid_natural_person_line()}), ExitStatus::Converted);
    YearRun warned;
    // Put there before the run to show that a conversion with mere warnings still clears the
    // report of an earlier run.
    test::write_file(warned.report(), "old report\n");
    ASSERT_EQ(warned.convert(2023, 2023, {wrong}), ExitStatus::Converted);
    // The declaration is what it has always been for this workbook.
    EXPECT_EQ(test::read_file(warned.xml()),
              replaced_all(test::read_file(clean.xml()), "85010112387", "85010112345"));
    EXPECT_TRUE(fs::exists(warned.print()));
    EXPECT_FALSE(fs::exists(warned.report()));
    const std::string warnings = test::read_file(warned.warnings());
    EXPECT_EQ(warnings.rfind(wrong_check_digit_cell, 0), 0u) << warnings;
    EXPECT_NE(warnings.find("A5"), std::string::npos) << warnings;
    // One wrong line gives one line of text, so the count in the final message and the file agree.
    EXPECT_EQ(occurrences(warnings, "\n"), 1u) << warnings;
    ASSERT_FALSE(warned.dialogs.boxes.empty());
    EXPECT_NE(warned.dialogs.boxes.back().text.find("1 waarschuwing"), std::string::npos);
    EXPECT_NE(warned.dialogs.boxes.back().text.find(warned.warnings().string()), std::string::npos);

    // A conversion and a check must refuse alike. The finding then stands in the error report, and
    // no warnings file is written beside it.
    for (const bool check_only : {false, true}) {
        SCOPED_TRACE(check_only);
        YearRun refused;
        EXPECT_EQ(refused.convert(2025, 2025, {wrong}, check_only), ExitStatus::ValidationErrors);
        const std::string report = test::read_file(refused.report());
        EXPECT_EQ(report.rfind(wrong_check_digit_cell, 0), 0u) << report;
        EXPECT_EQ(occurrences(report, "\n"), 1u) << report;
        EXPECT_FALSE(fs::exists(refused.xml()));
        EXPECT_FALSE(fs::exists(refused.print()));
        EXPECT_FALSE(fs::exists(refused.warnings()));
    }
}

TEST(PlatformChecksOfARun, CheckWritesTheWarningsAndARunWithoutThemRemovesAnOldFile) {
    Line wrong = test::valid_natural_person_line();
    wrong[pos_f2011_nationaalnr] = CellValue::text("85010112345");
    YearRun run;
    // Both runs share one folder, and their order matters: this check leaves the warnings file
    // that the clean run below has to remove.
    EXPECT_EQ(run.convert(2023, 2023, {wrong}, true), ExitStatus::Converted);
    EXPECT_EQ(test::read_file(run.warnings()).rfind(wrong_check_digit_cell, 0), 0u);
    ASSERT_FALSE(run.dialogs.boxes.empty());
    EXPECT_NE(run.dialogs.boxes.back().text.find("1 waarschuwing"), std::string::npos);

    // The dialogs gather boxes over runs; without this, back() could still show the message of the
    // check.
    run.dialogs.boxes.clear();
    EXPECT_EQ(run.convert(2023, 2023, {test::valid_natural_person_line()}), ExitStatus::Converted);
    EXPECT_FALSE(fs::exists(run.warnings()));
    // Without warnings the default year's final message is as it always was.
    ASSERT_FALSE(run.dialogs.boxes.empty());
    // Compares the whole text, so an added year or warning count would fail here.
    EXPECT_EQ(run.dialogs.boxes.back().text, run.xml().string() + "\n\n" + run.print().string());
}

}  // namespace
}  // namespace fiche
