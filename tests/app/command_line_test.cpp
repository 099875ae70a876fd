/*
 * Runs the command line in process: argument lists go to run_command_line with two string streams,
 * and the tests check the exit status, both texts and the files that appear in a temporary folder.
 * The commands work on workbooks that the test support writes to disk. The statuses expected are 0
 * for success, 1 for validation errors, 2 for a refused overwrite, 3 for unusable input and 64 for
 * wrong use. The last two tests call the file choice and line joining helpers directly, without a
 * command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/command_line.h"
#include "app/input_choice.h"
#include "app/terminal_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"

namespace fiche {
namespace {

// An empty status means that no command was carried out and the caller has to open the start
// window; it differs from status 0.
struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// The arguments start at the command, without the program name. Each call has its own streams, so
// the texts of an earlier run can't satisfy a later check.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const auto status = run_command_line(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, NoArgumentMeansTheStartWindow) { EXPECT_FALSE(run({}).status.has_value()); }

TEST(CommandLine, WrongUseGivesUsageStatus) {
    // An unknown command, a missing file and one file too many all end alike. The rows must not be
    // empty, because args[0] labels a failure.
    for (const auto& args : std::vector<std::vector<std::string>>{{"bogus"}, {"convert"}, {"convert", "a", "b"}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 64) << args[0];
        EXPECT_NE(o.err.find("Gebruik:"), std::string::npos);
    }
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_NE(run({"--version"}).out.find("fiche28150 "), std::string::npos);
}

TEST(CommandLine, AnUnknownOrMissingYearGivesUsageStatus) {
    // Every row needs at least three elements, since the trace below reads args[1] and args[2]. No
    // a.xlsx exists: status 64 instead of 3 shows that the arguments are judged before the file is
    // looked for. In the last row the year is good but the file is missing.
    const std::vector<std::vector<std::string>> wrong = {
        {"convert", "--year", "2022", "a.xlsx"}, {"check", "--year=1999", "a.xlsx"},
        {"templates", "--year", "twintig", "."},  {"convert", "--year", "2024x", "a.xlsx"},
        {"convert", "a.xlsx", "--year"},          {"check", "--year", "", "a.xlsx"},
        {"convert", "--year", "2024"}};
    for (const auto& args : wrong) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 64);
        EXPECT_NE(o.err.find("Gebruik:"), std::string::npos) << o.err;
    }
    EXPECT_NE(run({"convert", "--year", "2022", "a.xlsx"}).err.find("Onbekend inkomstenjaar: 2022"), std::string::npos);
}

TEST(CommandLine, TheYearChoosesTheFormAndIsNamedInTheFinalLines) {
    test::TempFolder folder;
    // Only the convert at the end needs this template; check also works in a folder without one.
    test::write_minimal_print_template(folder / "28150_GEN_PRINT.xlsx");
    const std::string input = (folder / "fiches.xlsx").string();
    GeneralData general = test::valid_general_data();
    general.v0002_inkomstenjaar = CellValue::integer(2025);
    test::write_input_workbook(input, general, {test::valid_natural_person_line()});

    // Without --year the year is 2023, which C3 does not hold.
    EXPECT_EQ(run({"check", input}).status, 1);
    // Both spellings of the option count, and it may stand before or after the file.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", "--year", "2025", input}, {"check", input, "--year=2025"}})
        EXPECT_EQ(run(args).status, 0) << args[1];
    const Outcome o = run({"convert", "--year", "2025", input});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("Inkomstenjaar 2025."), std::string::npos) << o.err;
    EXPECT_NE(test::read_file(folder / "fiches.xml").find("<v0002_inkomstenjaar>2025</v0002_inkomstenjaar>"),
              std::string::npos);
}

// A template in the folder may be the user's filled or customised copy.
TEST(CommandLine, TemplatesReplaceExistingFilesOnlyWhenAskedTo) {
    // In the first row no file exists beforehand, so its `replaced` only selects the branch that
    // expects a new print template.
    const struct {
        const char* name;
        std::vector<std::string> existing;  // files there before, holding "mine"
        bool overwrite;
        int status;
        bool replaced;  // whether the existing files were written anew
    } cases[] = {
        {"empty folder", {}, false, 0, true},
        {"filled input template", {"Fiche28150_template.xlsx"}, false, 2, false},
        {"customised print template", {"28150_GEN_PRINT.xlsx"}, false, 2, false},
        {"both, with --overwrite", {"Fiche28150_template.xlsx", "28150_GEN_PRINT.xlsx"}, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        for (const auto& name : c.existing) test::write_file(folder / name, "mine");
        std::vector<std::string> args{"templates", folder.path().string()};
        // The option goes between command and folder, giving "templates --overwrite <folder>".
        if (c.overwrite) args.insert(args.begin() + 1, "--overwrite");

        const Outcome o = run(args);

        EXPECT_EQ(o.status, c.status) << o.err;
        for (const auto& name : c.existing) {
            // Any content other than "mine" counts as written anew, so the comparison must equal
            // the expected flag in both directions.
            EXPECT_EQ(test::read_file(folder / name) != "mine", c.replaced) << name;
            if (!c.replaced) {
                EXPECT_NE(o.err.find((folder / name).string() + " bestaat al"), std::string::npos) << o.err;
                EXPECT_NE(o.err.find("--overwrite"), std::string::npos) << o.err;
            }
        }
        // The sum of the two exists() results counts the templates present. With one file there
        // beforehand it must stay 1: a 2 would mean that the other template was written before the
        // refusal.
        if (!c.replaced) {
            // Nothing is written when anything would be replaced.
            EXPECT_EQ(std::filesystem::exists(folder / "Fiche28150_template.xlsx") +
                          std::filesystem::exists(folder / "28150_GEN_PRINT.xlsx"),
                      static_cast<int>(c.existing.size()));
        } else {
            // An .xlsx file is a zip package, which begins with the bytes "PK"; this tells a real
            // workbook from the text "mine".
            EXPECT_EQ(test::read_file(folder / "28150_GEN_PRINT.xlsx").substr(0, 2), "PK");
        }
    }
}

TEST(CommandLine, UnusableInputIsRefusedWithStatusThree) {
    test::TempFolder folder;
    // The content is no workbook either, but the message expected below is about the extension, so
    // the name is judged before the file is opened.
    test::write_file(folder / "fiches.XLSX", "x");
    test::write_input_workbook(folder / "fiches.xlsx", test::valid_general_data(), {});

    const Outcome missing = run({"convert", (folder / "nergens.xlsx").string()});
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("nergens.xlsx"), std::string::npos);

    const Outcome capitals = run({"convert", (folder / "fiches.XLSX").string()});
    EXPECT_EQ(capitals.status, 3);
    // Comparing the whole text also proves that no validation box was shown before the refusal.
    EXPECT_EQ(capitals.err, "Verkeerd bestand: Geen .xlsx of .xls bestand gekozen\n");

    const Outcome no_template = run({"convert", (folder / "fiches.xlsx").string()});
    EXPECT_EQ(no_template.status, 3);
    EXPECT_EQ(no_template.err, "Programma stopt wegens verschillende bestandslokatie: Het bestand 28150_GEN_PRINT.xlsx "
                               "moet in dezelfde folder staan als het " + (folder / "fiches.xlsx").string() + " bestand\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "fiches.xml"));
}

// The summary of one valid natural person's line (1.250,50 in 2061, 2064 and 2065).
const std::string one_fiche_summary =
    "Aantal fiches: 1\n"
    "2060 Commissies: 0,00 EUR\n"
    "2061 Erelonen of vacatiegelden: 1.250,50 EUR\n"
    "2062 Voordelen van alle aard: 0,00 EUR\n"
    "2063 Kosten: 0,00 EUR\n"
    "2064 Totaal: 1.250,50 EUR\n"
    "2065 Werkelijk betaald: 1.250,50 EUR\n"
    "2066 Vergoedingen sportbeoefenaars: 0,00 EUR\n"
    "2067 Bezoldigingen bedrijfsleiders: 0,00 EUR\n";

TEST(CommandLine, ConvertPrintsBoxesAsLinesAndThePathsOnStandardOutput) {
    test::TempFolder folder;
    test::write_minimal_print_template(folder / "28150_GEN_PRINT.xlsx");
    const std::string input = (folder / "fiches.xlsx").string();
    test::write_input_workbook(input, test::valid_general_data(), {test::valid_natural_person_line()});

    const Outcome o = run({"convert", input});

    EXPECT_EQ(o.status, 0) << o.err;
    // The paths, then the summary to check against the books.
    EXPECT_EQ(o.out, (folder / "fiches.xml").string() + "\n" + (folder / "fiches_GEN_PRINT.xlsx").string() + "\n" +
                         one_fiche_summary);
    // Each box becomes one line, "title: text". Of the final message only the title appears here,
    // because its text, the two paths, goes to standard output where a script can read it.
    EXPECT_EQ(o.err, "Validatie: Het excel bestand wordt gevalideerd op mogelijke fouten. Click ok om deze controle te "
                     "starten.\nFische281.50 en GEN_PRINT bestand aangemaakt\n");
}

TEST(CommandLine, CheckValidatesOnlyAndWritesNoOutput) {
    test::TempFolder folder;
    const std::string input = (folder / "fiches.xlsx").string();
    Line broken = test::valid_natural_person_line();
    // The value 3 is not accepted in this field, which makes it the one fault in an otherwise
    // valid line.
    broken[pos_f50_2030_aardpersoon] = CellValue::integer(3);
    test::write_input_workbook(input, test::valid_general_data(), {broken});

    const Outcome failing = run({"check", input});
    EXPECT_EQ(failing.status, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "Fische28150_ERROR.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "fiches_FOUTEN.xlsx"));
    EXPECT_NE(failing.err.find("Gemarkeerd werkboek: " + (folder / "fiches_FOUTEN.xlsx").string() + "\n"),
              std::string::npos)
        << failing.err;
    // A failed check prints no summary, so standard output stays empty.
    EXPECT_EQ(failing.out, "");
    EXPECT_NE(failing.err.find("Fouten gevonden: Welke fouten dit zijn kan je lezen in Fische28150_ERROR.txt "
                               "Verbeter deze fouten"),
              std::string::npos)
        << failing.err;

    // The same path now holds a valid workbook. The report and the marked workbook of the failed
    // check are still in the folder, so the checks below prove that a successful check removes
    // them.
    test::write_input_workbook(input, test::valid_general_data(), {test::valid_natural_person_line()});
    const Outcome clean = run({"check", input});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, one_fiche_summary);
    EXPECT_FALSE(std::filesystem::exists(folder / "Fische28150_ERROR.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "fiches.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "fiches_FOUTEN.xlsx"));
}

TEST(InputChoice, ExtensionTestIsCaseSensitiveAndTakesTheLastDot) {
    // The path has dots in a folder name and in the file name; just the last one of the file name
    // starts the extension.
    EXPECT_EQ(file_extension("/a/b.c/fiches.jan.xlsx"), ".xlsx");
    EXPECT_EQ(file_extension("/a/b.c/fiches"), "");
    EXPECT_EQ(judge_choice(""), Choice::Empty);
    EXPECT_EQ(judge_choice("/tmp/x.XLSX"), Choice::WrongExtension);
    EXPECT_EQ(judge_choice("/tmp/x.csv"), Choice::WrongExtension);
    // A file in the root keeps "/" as its folder instead of an empty text.
    EXPECT_EQ(folder_of("/fiches.xlsx"), "/");
    EXPECT_EQ(folder_of("/a/b/fiches.xlsx"), "/a/b");
    test::TempFolder folder;
    // x.xls is not on disk: the choice is judged by its extension and by the template beside it,
    // not by whether the file exists.
    EXPECT_EQ(judge_choice((folder / "x.xls").string()), Choice::TemplateMissing);
    // An empty file is enough here, as only the presence of the template counts and not its
    // content.
    test::write_file(folder / "28150_GEN_PRINT.xlsx", "");
    EXPECT_EQ(judge_choice((folder / "x.xls").string()), Choice::Usable);
}

TEST(TerminalDialogs, LineBreaksBecomeOneBlank) {
    // The blanks around a line break merge with it into a single blank, and a break at the end
    // disappears.
    EXPECT_EQ(one_line("Fische281.50 en GEN_PRINT bestand \n aangemaakt \n"), "Fische281.50 en GEN_PRINT bestand aangemaakt");
    EXPECT_EQ(one_line("a\n b"), "a b");
}

}  // namespace
}  // namespace fiche
