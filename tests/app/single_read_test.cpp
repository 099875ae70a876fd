// Without a log, convert reads the line sheet once and builds the outputs as
// validation goes; with a log it validates first and builds afterwards. The
// user must not be able to tell them apart: same boxes, same status, same
// files, also when the output fails on a line and validation fails later.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/run_settings.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// A line whose amounts pass every rule, but whose 5e18 cents, twice, do not
// fit the control total of the declaration.
Line huge_line() {
    Line line = test::valid_natural_person_line();
    line[pos_f50_2061_erelonenofvacatie] = CellValue::real(5e16);
    line[pos_f50_2064_totaal] = CellValue::real(5e16);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(5e16);
    return line;
}

Line nameless_line() {
    Line line = test::valid_natural_person_line();
    line[pos_f2013_naam] = CellValue();
    return line;
}

struct Outcome {
    ExitStatus status;
    std::vector<test::ShownBox> boxes;
    std::string declaration;  // empty when not written
    bool print_merge_written;
    std::string report;  // empty when not written
};

Outcome convert(const std::vector<Line>& lines, bool with_log) {
    test::TempFolder folder;
    test::write_minimal_print_template(folder / "28150_GEN_PRINT.xlsx");
    const fs::path input = folder / "fiches.xlsx";
    test::write_input_workbook(input, test::valid_general_data(), lines);
    if (with_log) test::write_file(folder / settings_file_name, "[LOGLEVEL]\nlevel = DEBUG\n");
    const RunSettings settings = load_run_settings(folder.path());
    EXPECT_EQ(settings.log.enabled(), with_log);

    test::RecordingDialogs dialogs;
    ConversionRequest request;
    request.filename = input.string();
    request.loglevel = settings.loglevel;
    request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
    Outcome outcome{run_conversion(request, dialogs, settings.log), dialogs.boxes, "", false, ""};

    const std::string folder_text = folder.path().string();
    for (auto& box : outcome.boxes) {
        // The paths differ from folder to folder; the rest must not.
        for (auto at = box.text.find(folder_text); at != std::string::npos; at = box.text.find(folder_text))
            box.text.replace(at, folder_text.size(), "MAP");
    }
    if (fs::exists(folder / "fiches.xml")) outcome.declaration = test::read_file(folder / "fiches.xml");
    outcome.print_merge_written = fs::exists(folder / "fiches_GEN_PRINT.xlsx");
    if (fs::exists(folder / error_report_name)) outcome.report = test::read_file(folder / error_report_name);
    // Nothing half-made stays beside the workbook.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    return outcome;
}

TEST(SingleRead, GivesWhatValidatingFirstGives) {
    const Line ok = test::valid_natural_person_line();
    const struct {
        const char* name;
        std::vector<Line> lines;
        ExitStatus expected;
    } cases[] = {
        {"clean", {ok, ok, ok}, ExitStatus::Converted},
        {"no lines", {}, ExitStatus::Converted},
        {"validation fails", {ok, nameless_line(), ok}, ExitStatus::ValidationErrors},
        {"control total too large", {ok, huge_line(), huge_line(), ok}, ExitStatus::ValidationErrors},
        // The output fails on the third line, validation only on the fourth:
        // the validation errors are what the user must hear of.
        {"too large, then invalid", {ok, huge_line(), huge_line(), nameless_line()}, ExitStatus::ValidationErrors},
    };
    for (const auto& c : cases) {
        const Outcome once = convert(c.lines, false);
        const Outcome twice = convert(c.lines, true);
        EXPECT_EQ(once.status, c.expected) << c.name;
        EXPECT_EQ(once.status, twice.status) << c.name;
        ASSERT_EQ(once.boxes.size(), twice.boxes.size()) << c.name;
        for (std::size_t i = 0; i < once.boxes.size(); ++i) {
            EXPECT_EQ(once.boxes[i].kind, twice.boxes[i].kind) << c.name;
            EXPECT_EQ(once.boxes[i].title, twice.boxes[i].title) << c.name;
            EXPECT_EQ(once.boxes[i].text, twice.boxes[i].text) << c.name;
        }
        EXPECT_EQ(once.declaration, twice.declaration) << c.name;
        EXPECT_EQ(once.print_merge_written, twice.print_merge_written) << c.name;
        EXPECT_EQ(once.report, twice.report) << c.name;
    }
}

TEST(SingleRead, AnOutputFailureBeforeAValidationFailureIsNotShown) {
    const Line ok = test::valid_natural_person_line();
    const Outcome outcome = convert({ok, huge_line(), huge_line(), nameless_line()}, false);
    EXPECT_EQ(outcome.status, ExitStatus::ValidationErrors);
    EXPECT_NE(outcome.report.find("f2013_naam"), std::string::npos) << outcome.report;
    for (const auto& box : outcome.boxes) EXPECT_NE(box.title, "Bedrag te groot");
    EXPECT_TRUE(outcome.declaration.empty());
    EXPECT_FALSE(outcome.print_merge_written);
}

TEST(SingleRead, AnOutputFailureWithCleanValidationIsShownAfterIt) {
    const Line ok = test::valid_natural_person_line();
    const Outcome outcome = convert({ok, huge_line(), huge_line(), ok}, false);
    EXPECT_EQ(outcome.status, ExitStatus::ValidationErrors);
    ASSERT_EQ(outcome.boxes.size(), 2u);
    EXPECT_EQ(outcome.boxes[0].title, "Validatie");
    EXPECT_EQ(outcome.boxes[1].title, "Bedrag te groot");
    EXPECT_TRUE(outcome.report.empty());
    EXPECT_TRUE(outcome.declaration.empty());
    EXPECT_FALSE(outcome.print_merge_written);
}

}  // namespace
}  // namespace fiche
