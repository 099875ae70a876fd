// Files that users pick by hand and the tool cannot use: each stops the run
// before anything is written, with one box that names the file, and the
// status README.md gives for an unusable input.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/conversion_run.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// One way to spoil the input. `make` receives an empty folder and puts both the workbook and the
// print template in it, one of them unusable; `broken_file` is that file's name within the folder.
struct UnusableCase {
    const char* name;
    const char* broken_file;  // the file the message must name
    std::function<void(const fs::path& folder)> make;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name for a failing
// case, instead of the bytes of the struct.
void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

std::string ole2(std::string_view rest) {
    return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(rest);
}

void good_workbook(const fs::path& folder) {
    test::write_input_workbook(folder / "fiches.xlsx", test::valid_general_data(), {test::valid_natural_person_line()});
}

void good_template(const fs::path& folder) { test::write_minimal_print_template(folder / gen_print_template_name); }

// A zip keeps its central directory at the end, so the first half of a package has lost it. The
// length rounds down: 1001 bytes leave 500.
std::string cut_in_half(const fs::path& file) {
    const std::string whole = test::read_file(file);
    return whole.substr(0, whole.size() / 2);
}

// In every case the other file is good, so the refusal can only come from `broken_file`.
const UnusableCase unusable_cases[] = {
    {"old binary workbook renamed", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         test::write_file(f / "fiches.xlsx", ole2(std::string(2000, '\0')));
     }},
    {"text export renamed", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         test::write_file(f / "fiches.xlsx", "naam;bedrag\r\nJanssens;1250,50\r\n");
     }},
    {"word document renamed", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         // This is a well-formed zip, so the refusal has to come from the parts that it lacks, not
         // from the container.
         test::write_zip(f / "fiches.xlsx", {{"[Content_Types].xml", "<Types/>"},
                                             {"word/document.xml", "<w:document xmlns:w=\"w\"/>"}});
     }},
    {"attachment cut short", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         good_workbook(f);
         // The good workbook must exist before this step, which reads it back. The argument is
         // evaluated before write_file runs, so the file is read completely before it is
         // overwritten.
         test::write_file(f / "fiches.xlsx", cut_in_half(f / "fiches.xlsx"));
     }},
    {"empty file", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         test::write_file(f / "fiches.xlsx", "");
     }},
    {"only one sheet", "fiches.xlsx",
     [](const fs::path& f) {
         good_template(f);
         // The print template is a valid one-sheet workbook.
         test::write_minimal_print_template(f / "fiches.xlsx");
     }},
    {"damaged print template", gen_print_template_name,
     [](const fs::path& f) {
         good_workbook(f);
         good_template(f);
         test::write_file(f / gen_print_template_name, cut_in_half(f / gen_print_template_name));
     }},
    {"print template that is an old binary workbook", gen_print_template_name,
     [](const fs::path& f) {
         good_workbook(f);
         test::write_file(f / gen_print_template_name, ole2("rest"));
     }},
};

class UnusableInput : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableInput, StopsBeforeWritingWithOneBoxNamingTheFile) {
    test::TempFolder folder;
    GetParam().make(folder.path());
    // Leftovers of an earlier run are put in place so that the comparison below also notices a run
    // that deletes, empties or replaces them, not just one that adds a file.
    test::write_file(folder / error_report_name, "report of an earlier run\n");
    test::write_file(folder / "fiches.xml", "earlier declaration");
    // Keyed by file name, because the order in which a directory is iterated is unspecified.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        before[entry.path().filename().string()] = test::read_file(entry.path());

    test::RecordingDialogs dialogs;
    ConversionRequest request;
    request.filename = (folder / "fiches.xlsx").string();
    request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
    EXPECT_EQ(run_conversion(request, dialogs, DebugLog()), ExitStatus::InputUnusable);

    // This has to be an ASSERT: with no box at all, boxes[0] below would be out of range.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, "information");
    EXPECT_NE(dialogs.boxes[0].text.find((folder / GetParam().broken_file).string()), std::string::npos)
        << dialogs.boxes[0].text;
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        after[entry.path().filename().string()] = test::read_file(entry.path());
    // Comparing inside EXPECT_TRUE keeps the failure message short; EXPECT_EQ would print the
    // contents of the files.
    EXPECT_TRUE(after == before) << "the folder changed";
}

// Without a name generator the tests are numbered by their place in the table, from 0. The case
// names could not serve as test names, since they contain spaces.
INSTANTIATE_TEST_SUITE_P(ChosenByHand, UnusableInput, ::testing::ValuesIn(unusable_cases));

}  // namespace
}  // namespace fiche
