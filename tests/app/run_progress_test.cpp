// The progress of a run and its cancelling: the rows read out of the
// sheet's last row, then the writing steps; a cancelled run replaces no
// earlier output, leaves no file of its own and shows no box.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/conversion_run.h"
#include "app/progress_along_lines.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;
using test::cancel_at;
using test::RecordingProgress;

constexpr int line_count = 1000;
constexpr std::int64_t last_sheet_row = first_line_row + line_count - 1;
const char* const earlier_declaration = "<earlier declaration/>";
const char* const earlier_print = "earlier print-merge workbook";
const char* const warnings_name = "Fische28150_WAARSCHUWINGEN.txt";

enum class Lines { Clean, Failing, WithWarnings };

std::vector<Line> lines_of(Lines kind) {
    std::vector<Line> lines(line_count, test::valid_natural_person_line());
    // Wrong check digits: a warning of the platform's checks for 2023, one per line.
    if (kind == Lines::WithWarnings)
        for (Line& line : lines) line[pos_f2011_nationaalnr] = CellValue::text("85010112345");
    if (kind == Lines::Failing)
        for (Line& line : lines) line[pos_f2013_naam] = CellValue();
    return lines;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct ProgressRun {
    explicit ProgressRun(Lines kind) {
        test::write_minimal_print_template(folder / gen_print_template_name);
        test::write_input_workbook(workbook(), test::valid_general_data(), lines_of(kind));
        test::write_file(folder / "fiches.xml", earlier_declaration);
        test::write_file(folder / "fiches_GEN_PRINT.xlsx", earlier_print);
    }

    ExitStatus run(RunProgress& progress, bool check_only = false) {
        ConversionRequest request;
        request.filename = workbook().string();
        request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
        request.check_only = check_only;
        return run_conversion(request, dialogs, DebugLog(), progress);
    }

    fs::path workbook() const { return folder / "fiches.xlsx"; }

    test::TempFolder folder;
    test::RecordingDialogs dialogs;
};

TEST(RunProgressTest, ReportsTheRowsReadOutOfTheLastRowThenEachWritingStep) {
    ProgressRun t(Lines::Clean);
    RecordingProgress progress;

    ASSERT_EQ(t.run(progress), ExitStatus::Converted);

    std::vector<std::int64_t> rows;
    for (const auto& report : progress.reports) {
        if (report.kind != "reading") continue;
        rows.push_back(report.row);
        EXPECT_EQ(report.last_row, last_sheet_row);
        EXPECT_EQ(report.workbook, t.workbook().string());
    }
    // The first line, then every 256th after it.
    EXPECT_EQ(rows, (std::vector<std::int64_t>{5, 261, 517, 773}));
    // The progress goes before each box: the notice "Validatie" before the
    // lines, the final message after the three steps before the first
    // renaming; then the run ends.
    std::vector<std::string> kinds;
    for (const auto& report : progress.reports)
        if (kinds.empty() || kinds.back() != report.kind || report.kind != "reading") kinds.push_back(report.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"finished", "reading", "writing", "writing", "writing", "finished",
                                               "finished"}));
    EXPECT_EQ(progress.questions, 7);  // after each report but the finishing ones
    // Everything the user sees is as without progress.
    EXPECT_EQ(t.dialogs.titles(), (std::vector<std::string>{validatie_titel, final_message_title}));
}

TEST(RunProgressTest, NoticeBoxPutsTheProgressAwayBeforeItShows) {
    ProgressRun t(Lines::Failing);
    RecordingProgress progress;

    ASSERT_EQ(t.run(progress), ExitStatus::ValidationErrors);

    // Notice, lines, the marked copy, then the error box: each box after a "finished".
    ASSERT_GE(progress.reports.size(), 3u);
    EXPECT_EQ(progress.reports.front().kind, "finished");  // before the notice "Validatie"
    const auto writing = std::find_if(progress.reports.begin(), progress.reports.end(),
                                      [](const auto& r) { return r.kind == "writing"; });
    ASSERT_NE(writing, progress.reports.end());
    ASSERT_NE(writing + 1, progress.reports.end());
    EXPECT_EQ((writing + 1)->kind, "finished");  // before the error box
    EXPECT_EQ(t.dialogs.titles(), (std::vector<std::string>{validatie_titel, fouten_gevonden_titel}));
}

struct CancelCase {
    const char* label;
    Lines lines;
    bool check_only;
    const char* kind;  // the report at which the user cancels
    std::size_t at;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.label; }

class CancelledRunTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelledRunTest, LeavesEveryEarlierFileAsItWasAndNothingOfItsOwn) {
    const CancelCase& c = GetParam();
    ProgressRun t(c.lines);
    const std::set<std::string> before = names_in(t.folder.path());
    RecordingProgress progress(cancel_at(c.kind, c.at));

    EXPECT_EQ(t.run(progress, c.check_only), ExitStatus::Cancelled);

    // Stopped where the user cancelled: no report after that one but the end.
    ASSERT_GE(progress.reports.size(), 2u);
    EXPECT_EQ(progress.reports.back().kind, "finished");
    EXPECT_EQ(progress.count(c.kind), c.at);
    if (std::string(c.kind) == "reading") {
        EXPECT_EQ(progress.count("writing"), 0u);
    }

    EXPECT_EQ(test::read_file(t.folder / "fiches.xml"), earlier_declaration);
    EXPECT_EQ(test::read_file(t.folder / "fiches_GEN_PRINT.xlsx"), earlier_print);
    // No temporary file, no error report, warnings or marked copy of the stopped run.
    EXPECT_EQ(names_in(t.folder.path()), before);
    // Only the notice before the lines: no error box, no pause, no final message.
    EXPECT_EQ(t.dialogs.titles(), (std::vector<std::string>{validatie_titel}));
    EXPECT_EQ(t.dialogs.pauses, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CancelledRunTest,
    ::testing::Values(CancelCase{"AtTheFirstLine", Lines::Clean, false, "reading", 1},
                      CancelCase{"WhileReading", Lines::Clean, false, "reading", 3},
                      CancelCase{"WhileReportingFailures", Lines::Failing, false, "reading", 2},
                      CancelCase{"WhileWritingWarnings", Lines::WithWarnings, false, "reading", 2},
                      CancelCase{"BeforeTheMarkedCopy", Lines::Failing, false, "writing", 1},
                      CancelCase{"BeforeTheDeclarationIsClosed", Lines::Clean, false, "writing", 1},
                      CancelCase{"AfterTheDeclarationIsWritten", Lines::Clean, false, "writing", 2},
                      CancelCase{"AfterThePrintMergeWorkbookIsWritten", Lines::WithWarnings, false, "writing", 3},
                      CancelCase{"WhileChecking", Lines::Clean, true, "reading", 2},
                      CancelCase{"WhileCheckingAFailingWorkbook", Lines::Failing, true, "reading", 4}),
    [](const ::testing::TestParamInfo<CancelCase>& c) { return std::string(c.param.label); });

TEST(RunProgressTest, CancelAfterTheFirstRenamingIsNotHeard) {
    // Both outputs must belong together: once the declaration is in place
    // the run completes, whatever the user clicks.
    ProgressRun t(Lines::Clean);
    RecordingProgress progress(cancel_at("writing", 4));

    EXPECT_EQ(t.run(progress), ExitStatus::Converted);
    EXPECT_NE(test::read_file(t.folder / "fiches.xml"), earlier_declaration);
    EXPECT_NE(test::read_file(t.folder / "fiches_GEN_PRINT.xlsx"), earlier_print);
}

// --- The walk's side alone.

TEST(ProgressAlongLinesTest, DropsAClaimedLastRowOnceTheWalkHasPassedIt) {
    RecordingProgress progress;
    ProgressAlongLines read(progress, "/map/fiches.xlsx", 300);
    for (std::int64_t row = 5; row < 5 + 3 * ProgressAlongLines::lines_per_report; ++row) read.line(row);

    ASSERT_EQ(progress.reports.size(), 3u);
    EXPECT_EQ(progress.reports[0].row, 5);
    EXPECT_EQ(progress.reports[0].last_row, 300);
    EXPECT_EQ(progress.reports[1].row, 261);
    EXPECT_EQ(progress.reports[1].last_row, 300);
    EXPECT_EQ(progress.reports[2].row, 517);
    EXPECT_EQ(progress.reports[2].last_row, std::nullopt);
}

TEST(ProgressAlongLinesTest, StopsOnlyWhereItReports) {
    RecordingProgress progress([](const auto&) { return true; });
    ProgressAlongLines read(progress, "/map/fiches.xlsx", std::nullopt);
    EXPECT_THROW(read.line(5), RunCancelled);
    for (std::int64_t row = 6; row < 5 + ProgressAlongLines::lines_per_report; ++row) read.line(row);
    EXPECT_EQ(progress.questions, 1);
    EXPECT_THROW(read.line(5 + ProgressAlongLines::lines_per_report), RunCancelled);
}

}  // namespace
}  // namespace fiche
