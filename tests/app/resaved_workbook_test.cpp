// A workbook opened and saved again by Gnumeric or LibreOffice Calc must give
// the same declaration as the original: those programs store the same values
// differently (column styles instead of cell styles, 15 significant digits,
// their own shared strings and number formats). Runs only where the program
// is installed; it is optional for the suite and says so when it skips.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/run_settings.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

// Each workbook is converted twice, once as it is and once after another program has re-saved it,
// and the two XML declarations must be identical. A Resaver supplies the command lines,
// find_program locates the executable in PATH, and run_program runs it with its output going to a
// log that is quoted on failure. The fixture's declaration_of then does the conversion in-process,
// in a new folder for each call. A separate test converts the hand-made workbook alone, to show
// that it holds the values the comparison is about.
extern char** environ;

namespace fiche {
namespace {

namespace fs = std::filesystem;

// Tries the folders of PATH from left to right and returns the first executable match, or nothing
// when PATH is unset or no folder has it. With "/usr/bin:/bin" the first round tries /usr/bin and
// leaves "/bin"; the second finds no colon, takes all that is left and ends the loop.
std::optional<fs::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return std::nullopt;
}

// Runs `argv` without a shell, its output into `log`; the exit status, or -1.
int run_program(const std::vector<std::string>& argv, const fs::path& log) {
    std::vector<char*> args;
    // posix_spawn wants pointers to non-const characters but does not change the strings. They
    // belong to `argv`, which therefore has to outlive the call and must hold at least the
    // program.
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending matters because several commands share one log: the second run adds its output
    // after that of the first.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions are carried out in the order they were added, so standard error joins the log
    // only because standard output was already opened on it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The first argument is used as a path and PATH is not searched, which is why callers pass the
    // full path that find_program returned.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Death by a signal also gives -1, a value no exit status can have, so it cannot be mistaken
    // for success.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A workbook with what re-saving tends to change: dates, amounts with cents
// (0.1 + 0.2 = 0.3 among them), and digits in text-formatted cells.
void write_dates_cents_and_texts(const fs::path& path) {
    // The cells are written as literal XML, so the stored digits, styles and string references are
    // exactly those given here.
    test::RawWorkbook raw;
    // Styles: 0 general, 1 dd/mm/yyyy, 2 text (@).
    raw.styles = test::raw_styles({{164, "dd/mm/yyyy"}}, {0, 164, 49});
    // Cells refer to these strings by position, counted from 0: index 8 is "85073012345" and 13 is
    // "0987654321". Add new ones at the end, or the indices used below shift.
    raw.shared_strings = test::raw_shared_strings({"BELCOTST", "Voorbeeld BV", "Kerkstraat 1", "Brussel",
                                                   "021234567", "0123456789", "Jan Peeters", "jan@voorbeeld.be",
                                                   "85073012345", "Janssens", "Marie", "Stationsstraat 12", "Gent",
                                                   "0987654321", "Peeters NV", "Parijs", "75001", "FR12345"});
    // The cell holds an index into the shared strings and has the text style, so leading zeros, as
    // in "0987654321", are part of the value.
    const auto text = [](const char* ref, int index) {
        return std::string("<c r=\"") + ref + "\" s=\"2\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
    };
    // The value is passed as text to keep its decimal digits as written; going through a double
    // could change how 0.1 or 1234.63 is stored.
    const auto number = [](const char* ref, const char* value, int style = 0) {
        return std::string("<c r=\"") + ref + "\" s=\"" + std::to_string(style) + "\"><v>" + value + "</v></c>";
    };
    raw.general_sheet_data = "<row r=\"3\">" + number("C3", "2023") + "</row><row r=\"4\">" + text("C4", 0) +
                             "</row><row r=\"5\">" + number("C5", "1") + "</row><row r=\"9\">" + text("C9", 1) +
                             "</row><row r=\"10\">" + text("C10", 2) + "</row><row r=\"11\">" + number("C11", "1000") +
                             "</row><row r=\"12\">" + text("C12", 3) + "</row><row r=\"13\">" + text("C13", 4) +
                             "</row><row r=\"14\">" + text("C14", 5) + "</row><row r=\"19\">" + text("C19", 6) +
                             "</row><row r=\"20\">" + text("C20", 7) + "</row><row r=\"25\">" + number("C25", "1") +
                             "</row>";
    // The birth date is day number 31258 with the date style; without that style it would be an
    // ordinary number. In binary floating point 0.1 + 0.2 is not exactly 0.3, while in cents 10 +
    // 20 is 30. The second row adds up likewise: 123456 + 7 = 123463 cents.
    raw.line_sheet_data =
        // A natural person born 30/07/1985, parts 0.1 and 0.2 of a total 0.3.
        "<row r=\"5\">" + text("A5", 8) + number("C5", "1") + text("D5", 9) + text("E5", 10) + text("F5", 11) +
        number("G5", "9000") + text("H5", 12) + number("I5", "150") + number("K5", "31258", 1) +
        number("N5", "0.1") + number("O5", "0.2") + number("S5", "0.3") + number("V5", "0.3") + "</row>" +
        // A legal person abroad with its enterprise number as text and amounts in cents.
        "<row r=\"6\">" + text("A6", 13) + number("C6", "2") + text("D6", 14) + text("F6", 2) + text("H6", 15) +
        number("I6", "250") + text("J6", 16) + text("M6", 17) + number("O6", "1234.56") + number("R6", "0.07") +
        number("S6", "1234.63") + number("T6", "1000") + number("V6", "1234.63") + "</row>";
    test::write_raw_xlsx(path, raw);
}

// One program under test. The commands come from a function because the programs differ in how
// they take their files: one process for each input, or one process for them all.
struct Resaver {
    const char* name;
    const char* program;
    // The command that re-saves `inputs` as .xlsx files of the same names in `out`.
    std::vector<std::vector<std::string>> (*commands)(const fs::path& program, const std::vector<fs::path>& inputs,
                                                       const fs::path& out, const fs::path& scratch);
};

// Every input gets a command of its own with an explicit output path, so two workbooks mean two
// runs. The scratch folder is not needed and stays unnamed.
std::vector<std::vector<std::string>> gnumeric_commands(const fs::path& program, const std::vector<fs::path>& inputs,
                                                        const fs::path& out, const fs::path&) {
    std::vector<std::vector<std::string>> commands;
    for (const auto& input : inputs)
        commands.push_back({program.string(), "--export-type=Gnumeric_Excel:xlsx2", input.string(),
                            (out / input.filename()).string()});
    return commands;
}

std::vector<std::vector<std::string>> libreoffice_commands(const fs::path& program,
                                                           const std::vector<fs::path>& inputs, const fs::path& out,
                                                           const fs::path& scratch) {
    // A profile of its own, so that parallel runs do not share (and lock) one.
    std::vector<std::string> command{program.string(), "-env:UserInstallation=file://" + (scratch / "profiel").string(),
                                     "--headless", "--norestore", "--convert-to", "xlsx", "--outdir", out.string()};
    // All inputs go into a single command, so the program starts once. Only an output folder is
    // given, and each result takes its name from its input, which is why that folder must not be
    // the one holding the originals.
    for (const auto& input : inputs) command.push_back(input.string());
    return {command};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Resaver.
// Without it, parameters would be printed as raw bytes.
void PrintTo(const Resaver& r, std::ostream* out) { *out << r.name; }

class ResavedWorkbook : public ::testing::TestWithParam<Resaver> {
protected:
    // Converts `workbook` in a folder of its own and returns the declaration.
    std::string declaration_of(const fs::path& workbook) {
        // The original and its re-saved copy have the same file name. The counter keeps them
        // apart, as run1 and run2; in a shared folder copy_file would throw on the existing file.
        const fs::path folder = scratch / ("run" + std::to_string(++runs));
        fs::create_directories(folder);
        fs::copy_file(workbook, folder / workbook.filename());
        test::write_minimal_print_template(folder / gen_print_template_name);
        ConversionRequest request;
        request.filename = (folder / workbook.filename()).string();
        // A fixed moment, so that the clock cannot cause a difference between two conversions.
        request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
        test::RecordingDialogs dialogs;
        const RunSettings settings;
        const ExitStatus status = run_conversion(request, dialogs, settings.log);
        const fs::path report = folder / error_report_name;
        // A failure here is recorded without stopping, because the ASSERT macros cannot be used in
        // a function that returns a value. The error report, if there is one, is added to the
        // message.
        EXPECT_EQ(status, ExitStatus::Converted)
            << workbook << (fs::exists(report) ? "\n" + test::read_file(report) : std::string());
        // The declaration is named after the workbook: datums_centen.xlsx gives datums_centen.xml.
        // When it is absent the result is an empty string, which the caller has to check for.
        const fs::path declaration = folder / (workbook.stem().string() + ".xml");
        return fs::exists(declaration) ? test::read_file(declaration) : std::string();
    }

    test::TempFolder scratch;
    // GoogleTest builds a new fixture for each test and parameter, so the count starts again at 0
    // every time.
    int runs = 0;
};

TEST_P(ResavedWorkbook, GivesTheSameDeclarationAsTheOriginal) {
    const auto program = find_program(GetParam().program);
    if (!program) GTEST_SKIP() << GetParam().program << " is not installed: " << GetParam().name << " not tried";

    const fs::path originals = scratch / "origineel";
    const fs::path resaved = scratch / "opnieuw";
    fs::create_directories(originals);
    fs::create_directories(resaved);
    const std::vector<fs::path> inputs{originals / "Fiche28150_voorbeeld.xlsx", originals / "datums_centen.xlsx"};
    // The example is copied first, so that the other program works on files in the scratch folder
    // and not on those in the source tree.
    fs::copy_file(fs::path(FICHE_SOURCE_DIR) / "examples" / "Fiche28150_voorbeeld.xlsx", inputs[0]);
    write_dates_cents_and_texts(inputs[1]);

    const fs::path log = scratch / "omzetten.log";
    for (const auto& command : GetParam().commands(*program, inputs, resaved, scratch.path()))
        ASSERT_EQ(run_program(command, log), 0) << GetParam().program << " failed:\n" << test::read_file(log);

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const fs::path copy = resaved / input.filename();
        // An exit status of 0 does not prove that a file was written, so that is checked before
        // the copy is converted.
        ASSERT_TRUE(fs::exists(copy)) << GetParam().program << " wrote no " << copy << ":\n" << test::read_file(log);
        const std::string original = declaration_of(input);
        // Two failed conversions would both give an empty string and compare equal. Ruling that
        // out for the original is enough, since an empty copy then differs from it.
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(declaration_of(copy), original);
    }
}

TEST(DatesCentsAndTextsWorkbook, HoldsWhatTheRoundTripMustKeep) {
    // The fixture above must really carry a date, cents that add up only in
    // cents, and digits kept as text; otherwise the round trip proves little.
    test::TempFolder folder;
    write_dates_cents_and_texts(folder / "datums_centen.xlsx");
    test::write_minimal_print_template(folder / gen_print_template_name);
    ConversionRequest request;
    request.filename = (folder / "datums_centen.xlsx").string();
    request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
    test::RecordingDialogs dialogs;
    const RunSettings settings;
    ASSERT_EQ(run_conversion(request, dialogs, settings.log), ExitStatus::Converted);
    const std::string xml = test::read_file(folder / "datums_centen.xml");
    // Amounts appear in whole cents: 0.3 as 30 and 0.07 as 7. Day number 31258 comes out as
    // 30-07-1985, and the ten digits 0987654321 are padded to eleven as 00987654321.
    for (const char* expected : {"<f2012_geboortedatum>30-07-1985</f2012_geboortedatum>",
                                 "<f50_2064_totaal>30</f50_2064_totaal>", "<f2011_nationaalnr>85073012345</f2011_nationaalnr>",
                                 "<f2011_nationaalnr>00987654321</f2011_nationaalnr>",
                                 "<f2112_buitenlandspostnummer>75001</f2112_buitenlandspostnummer>",
                                 "<f50_2063_kosten>7</f50_2063_kosten>"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
}

// The last argument turns each name into the end of the test's name, so a Resaver's name may
// contain only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Programs, ResavedWorkbook,
                         ::testing::Values(Resaver{"Gnumeric", "ssconvert", gnumeric_commands},
                                           Resaver{"LibreOffice", "soffice", libreoffice_commands}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace fiche
