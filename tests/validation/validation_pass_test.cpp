/*
 * Runs the whole validation pass over general data and a table of lines, and compares the report
 * file it leaves, its return value and its notice callback with what is expected. The general data
 * is judged first, then the notice is given once, then the lines follow in row order, each with
 * its field failures before its cross-field checks. PassRun bundles a fresh folder, a report and
 * the counters for one run. Other tests receive the failures through a FailureSink, read the debug
 * log to see the order of judging, or make the report path unusable.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

using test::TempFolder;
using Lines = std::vector<std::string>;

// The line sheet as a plain table: its first line is sheet row 5.
class TableSheet final : public LineSheet {
public:
    // Takes the lines by value and keeps them, so a temporary TableSheet built from a braced list
    // is complete for as long as the pass runs.
    explicit TableSheet(std::vector<Line> lines) : lines_(std::move(lines)) {}
    void for_each_line(const LineVisitor& visit) const override {
        // Rows are numbered by position alone: the third line of a table is reported as row 7,
        // whatever the lines before it contain.
        std::int64_t row = first_line_row;
        for (const Line& line : lines_) visit(row++, line);
    }

private:
    std::vector<Line> lines_;
};

// getline drops the line ends, so a last line without one looks the same as a line that has it. An
// empty text gives no lines.
Lines split_lines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The state of one run. The folder stands before the report because members are initialised in
// order and the report's path is built from the folder. Create a new PassRun for each test, since
// the counters are not reset between runs.
struct PassRun {
    TempFolder folder;
    ErrorReport report{folder / error_report_name};
    int notices = 0;
    std::size_t lines_before_notice = 0;

    // Returns what the pass returns: true when there were failures, false when there were none.
    // The form year and creation date are fixed, so expected texts can be written out literally.
    bool run(const GeneralData& general, const std::vector<Line>& lines, const DebugLog& log = DebugLog()) {
        return run_validation_pass(form_year(2023), general, "05-03-2024", TableSheet(lines), report, log, [&] {
            ++notices;
            // Reads the report file while the pass is still going on. The count shows which
            // failures had already reached the file at the moment of the notice, namely those of
            // the general data.
            lines_before_notice = report_lines().size();
        });
    }
    bool report_exists() const { return std::filesystem::exists(report.path()); }
    // A missing report and an empty one both give no lines; use report_exists to tell them apart.
    Lines report_lines() const { return report_exists() ? split_lines(test::read_file(report.path())) : Lines{}; }
};

// Within a row the failures follow the order in which fields are judged, not the column order:
// column 23 is reported before column 9. The valid second line leaves no trace, so row 6 is absent
// and the next failure is in row 7.
TEST(ValidationPass, ReportsGeneralDataThenEachLineFieldsThenChecksInRowOrder) {
    GeneralData general = test::valid_general_data();
    general.v0002_inkomstenjaar = CellValue::integer(2024);
    general.v0018_telefoonnummer = CellValue::integer(21234567);

    Line first = test::valid_natural_person_line();
    first[pos_f2013_naam] = CellValue();
    first[pos_f2112_buitenlandspostnummer] = CellValue::integer(75001);
    first[pos_f50_2099_comment] = CellValue::text(std::string(33, 'c'));
    // The flag 1 is an allowed value, so its field rule passes. It fails the cross-field check
    // because the amount in f50_2065_werkelijkbetaaldb is not 0, and that message closes row 5.
    first[pos_f50_2031_nihil] = CellValue::integer(1);
    Line third = test::valid_natural_person_line();
    third[pos_f50_2030_aardpersoon] = CellValue::integer(3);

    PassRun pass;
    EXPECT_TRUE(pass.run(general, {first, test::valid_natural_person_line(), third}));
    EXPECT_EQ(pass.report_lines(),
              (Lines{
                  "Blad Algemeen: {'v0002_inkomstenjaar': ['niet toegelaten: 2024 (toegelaten: 2023)']}",
                  "Blad Algemeen: {'v0018_telefoonnummer': ['moet tekst zijn']}",
                  "Blad Fische28150: cel:(5,3) value: None {'f2013_naam': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel:(5,23) value: " + std::string(33, 'c') +
                      " {'f50_2099_comment': ['hoogstens 32 tekens (nu 33)']}",
                  "Blad Fische28150: cel:(5,9) value: 75001 {'f2112_buitenlandspostnummer': ['moet tekst zijn']}",
                  "Blad Fische28150: cel f50_2065_werkelijkbetaaldb: (5,21) -> Foutboodschap f50_2031_nihil: 1 nihil "
                  "kan enkel 1 zijn als f50_2065_werkelijkbetaaldb gelijk is aan 0 ",
                  "Blad Fische28150: cel:(7,2) value: 3 {'f50_2030_aardpersoon': ['niet toegelaten: 3 (toegelaten: 1 "
                  "of 2)']}",
              }));
    EXPECT_EQ(pass.notices, 1);
    // Of the seven report lines, the two about the general data were there at the notice, and the
    // five about the lines came later.
    EXPECT_EQ(pass.lines_before_notice, 2u);
}

// Collects the failures as data, beside the report.
class CollectedFailures final : public FailureSink {
public:
    // Stores a copy, so the failures can still be examined after the pass has returned.
    void failure(const Failure& f) override { failures.push_back(f); }
    std::vector<Failure> failures;
};

// The sink and the report must tell the same story: same failures, same order. One failure of each
// kind is provoked: general data, a line field and a cross-field check.
TEST(ValidationPass, HandsEveryFailureOverAsDataInReportOrder) {
    GeneralData general = test::valid_general_data();
    general.v0014_naam = CellValue();
    Line line = test::valid_natural_person_line();
    line[pos_f2013_naam] = CellValue();
    line[pos_f50_2031_nihil] = CellValue::integer(1);

    PassRun pass;
    CollectedFailures collected;
    // The notice callback may be null, in which case the pass runs without giving one.
    EXPECT_TRUE(run_validation_pass(form_year(2023), general, "05-03-2024", TableSheet({line}), pass.report,
                                    DebugLog(), nullptr, &collected));
    // ASSERT stops the test here on a wrong count, because the lines below index the vector
    // without further checks.
    ASSERT_EQ(collected.failures.size(), 3u);

    const Failure& general_failure = collected.failures[0];
    EXPECT_EQ(general_failure.sheet, FailureSheet::general);
    EXPECT_EQ(general_failure.row, 9);  // C9
    EXPECT_EQ(general_failure.field, "v0014_naam");
    EXPECT_TRUE(general_failure.value.is_empty());
    EXPECT_EQ(general_failure.messages, std::vector<std::string>{"waarde ontbreekt"});

    const Failure& field_failure = collected.failures[1];
    EXPECT_EQ(field_failure.sheet, FailureSheet::lines);
    EXPECT_EQ(field_failure.row, 5);
    EXPECT_EQ(field_failure.column, pos_f2013_naam);
    EXPECT_EQ(field_failure.field, "f2013_naam");
    EXPECT_FALSE(field_failure.is_cross_field_check());

    const Failure& check_failure = collected.failures[2];
    EXPECT_TRUE(check_failure.is_cross_field_check());
    EXPECT_EQ(check_failure.column, pos_f50_2065_werkelijkbetaaldb);  // the cell the check reports on
    // For a check, field and value belong together while column points elsewhere: the value 1 is
    // that of f50_2031_nihil, not of the cell the column names.
    EXPECT_EQ(check_failure.field, "f50_2031_nihil");
    EXPECT_EQ(check_failure.value, CellValue::integer(1));

    // The report holds exactly the rendering of the same failures.
    Lines rendered;
    // Rendering the collected failures again must reproduce the file line by line, so a failure
    // sent to one side but not the other is noticed.
    for (const Failure& f : collected.failures) rendered.push_back(report_line(f));
    EXPECT_EQ(pass.report_lines(), rendered);
}

// A row without any value is judged like any other and not skipped. Five required fields fail
// first; the check on the identification then adds a sixth line at column 0.
TEST(ValidationPass, EmptyRowFailsItsFiveRequiredFieldsAndTheIdentification) {
    PassRun pass;
    EXPECT_TRUE(pass.run(test::valid_general_data(), {Line{}}));
    EXPECT_EQ(pass.report_lines(),
              (Lines{
                  "Blad Fische28150: cel:(5,2) value: None {'f50_2030_aardpersoon': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel:(5,3) value: None {'f2013_naam': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel:(5,5) value: None {'f2015_adres': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel:(5,7) value: None {'f2017_gemeente': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel:(5,8) value: None {'f2018_landwoonplaats': ['waarde ontbreekt']}",
                  "Blad Fische28150: cel f2011_nationaalnr: (5,0) -> Foutboodschap f2011_nationaalnr: None is leeg, "
                  "dan moeten al deze velden ingvuld zijn: 2013_naam, f2015_adres, f2016_postcodebelgisch, "
                  "f2017_gemeente , f2018_landwoonplaats ",
              }));
}

// A file is planted where the report goes, because a clean pass must leave no report behind, not
// even that of an earlier run. The notice is still given.
TEST(ValidationPass, CleanPassRemovesAnEarlierReportAndReturnsFalse) {
    PassRun pass;
    test::write_file(pass.report.path(), "Blad Algemeen: van een vorige keer\n");
    EXPECT_FALSE(pass.run(test::valid_general_data(), {test::valid_natural_person_line()}));
    EXPECT_FALSE(pass.report_exists());
    EXPECT_EQ(pass.notices, 1);
}

// The earlier report is replaced, not extended: the planted line must be gone, and the single new
// line must already be in the file at the notice.
TEST(ValidationPass, FailingPassKeepsOnlyItsOwnLines) {
    PassRun pass;
    test::write_file(pass.report.path(), "Blad Algemeen: van een vorige keer\n");
    GeneralData general = test::valid_general_data();
    general.v0014_naam = CellValue();
    EXPECT_TRUE(pass.run(general, {}));
    EXPECT_EQ(pass.report_lines(), Lines{"Blad Algemeen: {'v0014_naam': ['waarde ontbreekt']}"});
    EXPECT_EQ(pass.lines_before_notice, 1u);
}

// The notice does not depend on there being lines, and valid general data alone gives a clean
// result.
TEST(ValidationPass, NoLinesLeavesTheGeneralDataToDecide) {
    PassRun pass;
    EXPECT_FALSE(pass.run(test::valid_general_data(), {}));
    EXPECT_EQ(pass.notices, 1);
    EXPECT_FALSE(pass.report_exists());
}

TEST(ValidationPass, JudgesFieldsInTheirFixedOrderWithTheFixedTexts) {
    std::ostringstream out;
    auto logger = std::make_shared<spdlog::logger>("pass-test", std::make_shared<spdlog::sinks::ostream_sink_st>(out));
    // The pattern leaves the bare message, without time or level, so that log lines can be
    // compared as whole strings.
    logger->set_pattern("%v");
    // A spdlog logger starts at level info, which would drop debug messages.
    logger->set_level(spdlog::level::debug);

    PassRun pass;
    pass.run(test::valid_general_data(), {test::valid_natural_person_line()}, DebugLog(logger));

    Lines fields;
    Lines fixed_values;
    const Lines log_lines = split_lines(out.str());
    // The log is read in pairs, the field on an even index and its value on the odd index after
    // it. The bound i + 1 keeps the second read inside the vector; a left-over line is caught by
    // the size check at the end.
    for (std::size_t i = 0; i + 1 < log_lines.size(); i += 2) {
        fields.push_back(log_lines[i]);
        const std::string& field = log_lines[i];
        if (field == "Field --> v0011_aanmaakdatum" || field == "Field --> v0022_taalcode" ||
            field == "Field --> v0025_typeenvoi" || field == "Field --> v0028_landwoonplaats")
            fixed_values.push_back(log_lines[i + 1]);
    }
    Lines expected_fields;
    // 17 general fields are followed by 24 line fields, so the log must hold 82 lines. This is the
    // order in which failures appear in the report, so moving a field here means the report
    // changes too.
    for (const char* f : {"v0002_inkomstenjaar", "v0010_bestandtype", "v0011_aanmaakdatum", "v0012_sequentieelnr",
                          "v0014_naam", "v0015_adres", "v0016_postcode", "v0017_gemeente", "v0018_telefoonnummer",
                          "v0021_contactpersoon", "v0022_taalcode", "v0023_emailadres", "v0024_nationaalnr",
                          "v0025_typeenvoi", "v0028_landwoonplaats", "v0030_nationaalnummer", "a1007_division",
                          "f2011_nationaalnr", "f50_2110_kbonbr", "f50_2030_aardpersoon", "f2013_naam",
                          "f2114_voornamen", "f2015_adres", "f2016_postcodebelgisch", "f2017_gemeente",
                          "f2018_landwoonplaats", "f2012_geboortedatum", "f2105_birthplace",
                          "f50_2109_fiscaalidentificat", "f50_2060_commissies", "f50_2061_erelonenofvacatie",
                          "f50_2062_voordelenaardbedrag", "f50_2103_advantagenature", "f50_2063_kosten",
                          "f50_2064_totaal", "f50_2066_sportremuneration", "f50_2067_managerremuneration",
                          "f50_2065_werkelijkbetaaldb", "f50_2031_nihil", "f50_2099_comment",
                          "f2112_buitenlandspostnummer"})
        expected_fields.push_back(std::string("Field --> ") + f);
    EXPECT_EQ(fields, expected_fields);
    // The first text is the creation date handed to run; the other three do not come from that
    // argument.
    EXPECT_EQ(fixed_values, (Lines{"value --> 05-03-2024", "value --> 1", "value --> 0", "value --> 0"}));
    EXPECT_EQ(log_lines.size(), 2 * expected_fields.size());
}

// A report that cannot be removed or written stops the pass with ReportError
// (tests may run as root, so read-only rights would not stop the write).
class UnwritableReport : public ::testing::TestWithParam<const char*> {};

TEST_P(UnwritableReport, RaisesReportError) {
    TempFolder folder;
    std::filesystem::path report_path;
    // Held as std::string so that the comparisons below look at the text and not at pointers.
    const std::string how = GetParam();
    if (how == std::string("directory_at_report_path")) {
        report_path = folder / error_report_name;
        std::filesystem::create_directory(report_path);
        // The file inside keeps the directory from being removed: std::filesystem::remove deletes
        // an empty directory but fails on a filled one.
        test::write_file(report_path / "inhoud.txt", "x");
    } else if (how == std::string("parent_is_a_file")) {
        test::write_file(folder / "geen_map", "x");
        report_path = folder / "geen_map" / error_report_name;
    } else {
        // Taken by any other case name, here "missing_folder". Nothing creates the folder, so the
        // file cannot be opened for writing.
        report_path = folder / "ontbrekende_map" / error_report_name;
    }
    ErrorReport report(report_path);
    GeneralData general = test::valid_general_data();
    // The missing name gives the pass a failure to write. Without it, the missing-folder case
    // would have neither an old report to remove nor a line to write.
    general.v0014_naam = CellValue();
    EXPECT_THROW(run_validation_pass(form_year(2023), general, "05-03-2024", TableSheet({}), report, DebugLog(), nullptr),
                 ReportError);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableReport,
                         ::testing::Values("directory_at_report_path", "parent_is_a_file", "missing_folder"));

}  // namespace
}  // namespace fiche
