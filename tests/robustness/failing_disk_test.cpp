// Full disks and read-only folders, for real: the workbook's folder is a
// small tmpfs of this test process. Whatever fails, the user gets the
// message naming the file and the exit status of README.md's table, no
// target path holds half a file, earlier outputs stay as they were and no
// temporary file is left beside the workbook.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "app/conversion_run.h"
#include "xlsx/raw_deflate.h"
#include "tests/robustness/private_tmpfs.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;
using test::PrivateTmpfs;

constexpr const char* filler_name = ".vol";
constexpr const char* report_failure_title = "Foutenrapport kan niet geschreven worden";
constexpr std::uint64_t page = 4096;

// Records the boxes and lets a test act at the "Validatie" notice: the last
// moment before the run starts writing.
class HookedDialogs final : public UserDialogs {
public:
    void information(std::string_view title, std::string_view text) override {
        recorder.information(title, text);
        if (title == validatie_titel && at_notice) at_notice();
    }
    void error(std::string_view title, std::string_view text) override { recorder.error(title, text); }
    void pause_after_error() override { recorder.pause_after_error(); }
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) override {
        recorder.final_message(title, xml_file, print_file);
    }

    test::RecordingDialogs recorder;
    std::function<void()> at_notice;
};

// What a file holds, short enough to read in a failure message.
std::string fingerprint(const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes, crc " + std::to_string(crc32_of(bytes));
}

// Every file of the folder (the filler aside) with its fingerprint.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != filler_name) files[name] = fingerprint(test::read_file(entry.path()));
    }
    return files;
}

std::vector<Line> lines_of_count(int count) {
    std::vector<Line> lines(static_cast<std::size_t>(count), test::valid_natural_person_line());
    for (int i = 0; i < count; ++i)
        lines[static_cast<std::size_t>(i)][pos_f2013_naam] = CellValue::text("Janssens " + std::to_string(i + 1));
    return lines;
}

std::vector<Line> lines_with_an_error(int count) {
    std::vector<Line> lines = lines_of_count(count);
    lines.back()[pos_f2013_naam] = CellValue();
    return lines;
}

ExitStatus run_in(const fs::path& folder, UserDialogs& dialogs) {
    ConversionRequest request;
    request.filename = (folder / "fiches.xlsx").string();
    request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
    return run_conversion(request, dialogs, DebugLog());
}

class FailingDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = PrivateTmpfs::unavailable()) GTEST_SKIP() << *reason;
        disk.emplace(256 * 1024);
        test::write_minimal_print_template(*disk / gen_print_template_name);
    }

    void write_workbook(const std::vector<Line>& lines) {
        test::write_input_workbook(*disk / "fiches.xlsx", test::valid_general_data(), lines);
    }

    // Outputs of an earlier run, which a failed run must leave as they were.
    void write_earlier_outputs(bool declaration, bool print_merge) {
        if (declaration) test::write_file(*disk / "fiches.xml", "earlier declaration");
        if (print_merge) test::write_file(*disk / "fiches_GEN_PRINT.xlsx", "earlier print-merge workbook");
    }

    // The boxes after the "Validatie" notice.
    std::vector<test::ShownBox> boxes_after_notice() const {
        const auto& boxes = dialogs.recorder.boxes;
        EXPECT_FALSE(boxes.empty());
        if (boxes.empty()) return {};
        EXPECT_EQ(boxes.front().title, validatie_titel);
        return {boxes.begin() + 1, boxes.end()};
    }

    std::optional<PrivateTmpfs> disk;
    HookedDialogs dialogs;
};

TEST_F(FailingDisk, ReadOnlyFolderWithCleanWorkbookNamesTheDeclarationAndChangesNothing) {
    write_workbook(lines_of_count(3));
    write_earlier_outputs(true, true);
    const auto before = folder_files(disk->path());
    disk->make_read_only();

    EXPECT_EQ(run_in(disk->path(), dialogs), ExitStatus::OutputFailed);

    const auto shown = boxes_after_notice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "information");
    EXPECT_EQ(shown[0].title, file_in_use_title);
    EXPECT_EQ(shown[0].text, (*disk / "fiches.xml").string() +
                                 "\nReden: het tijdelijk bestand aanmaken mislukte: de schijf of map is alleen-lezen.");
    EXPECT_EQ(folder_files(disk->path()), before);
}

TEST_F(FailingDisk, ReadOnlyFolderWithFaultyWorkbookSaysTheReportCannotBeWritten) {
    write_workbook(lines_with_an_error(2));
    write_earlier_outputs(true, true);
    const auto before = folder_files(disk->path());
    disk->make_read_only();

    EXPECT_EQ(run_in(disk->path(), dialogs), ExitStatus::OutputFailed);

    const auto shown = boxes_after_notice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, report_failure_title);
    EXPECT_NE(shown[0].text.find((*disk / error_report_name).string()), std::string::npos) << shown[0].text;
    EXPECT_EQ(dialogs.recorder.pauses, 0);  // no "Fouten gevonden" abort: there is no report to read
    EXPECT_EQ(folder_files(disk->path()), before);
}

TEST_F(FailingDisk, DiskFullWhileWritingTheDeclarationKeepsTheEarlierOutputs) {
    write_workbook(lines_of_count(40));  // a declaration of some 50 KiB
    write_earlier_outputs(true, true);
    const auto before = folder_files(disk->path());
    dialogs.at_notice = [&] { disk->fill_leaving(2 * page, filler_name); };

    EXPECT_EQ(run_in(disk->path(), dialogs), ExitStatus::OutputFailed);

    const auto shown = boxes_after_notice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, file_in_use_title);
    EXPECT_EQ(shown[0].text, (*disk / "fiches.xml").string() + "\nReden: het schrijven mislukte: de schijf is vol.");
    EXPECT_EQ(folder_files(disk->path()), before);
}

// Both outputs are written whole before either replaces an earlier one: a
// disk that fills up during the print-merge workbook costs no earlier file.
TEST_F(FailingDisk, DiskFullWhileSavingThePrintMergeKeepsBothEarlierOutputs) {
    // The same run on a roomy disk tells how large the declaration is.
    std::size_t declaration_size = 0;
    {
        test::TempFolder roomy;
        test::write_minimal_print_template(roomy / gen_print_template_name);
        test::write_input_workbook(roomy / "fiches.xlsx", test::valid_general_data(), lines_of_count(40));
        test::RecordingDialogs quiet;
        ASSERT_EQ(run_in(roomy.path(), quiet), ExitStatus::Converted);
        declaration_size = test::read_file(roomy / "fiches.xml").size();
    }
    write_workbook(lines_of_count(40));
    write_earlier_outputs(true, true);
    const auto before = folder_files(disk->path());
    // Room for the declaration's pages and not one page more.
    const std::uint64_t declaration_pages = (declaration_size + page - 1) / page * page;
    dialogs.at_notice = [&] { disk->fill_leaving(declaration_pages, filler_name); };

    EXPECT_EQ(run_in(disk->path(), dialogs), ExitStatus::OutputFailed);

    const auto shown = boxes_after_notice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, file_in_use_title);
    EXPECT_EQ(shown[0].text,
              (*disk / "fiches_GEN_PRINT.xlsx").string() + "\nReden: het schrijven mislukte: de schijf is vol.");
    EXPECT_EQ(folder_files(disk->path()), before);
}

TEST_F(FailingDisk, DiskFullWhileWritingTheReportStopsWithItsMessage) {
    write_workbook(lines_with_an_error(2));
    write_earlier_outputs(true, true);
    const auto before = folder_files(disk->path());
    dialogs.at_notice = [&] { disk->fill_leaving(0, filler_name); };

    EXPECT_EQ(run_in(disk->path(), dialogs), ExitStatus::OutputFailed);

    const auto shown = boxes_after_notice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, report_failure_title);
    EXPECT_NE(shown[0].text.find((*disk / error_report_name).string()), std::string::npos) << shown[0].text;
    EXPECT_EQ(folder_files(disk->path()), before);
}

}  // namespace
}  // namespace fiche
