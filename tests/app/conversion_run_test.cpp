/*
 * Runs whole conversions on workbooks in a temporary folder and checks three results together: the
 * exit status, the boxes shown to the user and the files left on disk. The fixture supplies the
 * print-merge template, the input workbook, a fixed clock and dialogs that record instead of
 * showing. The cases stop a run at its successive stages, from an unusable input through
 * validation to the writing of each output, and check that earlier files survive a failure. The
 * last tests load the settings file first and check when a log is written and what it holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/conversion_run.h"
#include "app/run_settings.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;
using test::RecordingDialogs;

// GoogleTest builds a new fixture for each test, so folder and recorded boxes start empty. Within
// one test they are shared by all runs.
class ConversionRunTest : public ::testing::Test {
protected:
    // The template has to lie beside the workbook before a run. A test that needs another template
    // writes over this one.
    void SetUp() override { test::write_minimal_print_template(folder / gen_print_template_name); }

    // Writes the workbook into the shared folder and returns its path as text, the form in which a
    // request takes it. The outputs are named after `name`, so a test chooses their names through
    // it.
    std::string workbook(const std::vector<Line>& lines, const GeneralData& general = test::valid_general_data(),
                         const std::string& name = "fiches.xlsx") {
        const fs::path path = folder / name;
        test::write_input_workbook(path, general, lines);
        return path.string();
    }

    // The clock is fixed at 7 February 2024, 09:30, so that the creation date in the declaration
    // and in the log can be compared literally. The log of the settings is passed apart from the
    // request.
    ExitStatus run(const std::string& filename, const RunSettings& settings = RunSettings()) {
        ConversionRequest request;
        request.filename = filename;
        request.loglevel = settings.loglevel;
        request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
        return run_conversion(request, dialogs, settings.log);
    }

    test::TempFolder folder;
    RecordingDialogs dialogs;
};

TEST_F(ConversionRunTest, CleanWorkbookWritesBothFilesAndNamesThemInTheFinalMessage) {
    // A report left by an earlier run; the conversion must remove it, or the user would read
    // errors that no longer exist.
    test::write_file(folder / error_report_name, "old report\n");
    const std::string input = workbook({test::valid_natural_person_line(), test::valid_natural_person_line()});

    EXPECT_EQ(run(input), ExitStatus::Converted);

    const std::string xml = (folder / "fiches.xml").string();
    const std::string print = (folder / "fiches_GEN_PRINT.xlsx").string();
    ASSERT_TRUE(fs::is_regular_file(xml));
    ASSERT_TRUE(fs::is_regular_file(print));
    EXPECT_FALSE(fs::exists(folder / error_report_name));
    // The validation announcement comes first and the final message last. This is an assertion
    // that stops the test, since the lines below index both boxes.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].title, validatie_titel);
    EXPECT_EQ(dialogs.boxes[0].text, validatie_tekst);
    EXPECT_EQ(dialogs.boxes[1].kind, "final");
    // The title keeps its line breaks here; joining them into one line is left to the terminal
    // dialogs.
    EXPECT_EQ(dialogs.boxes[1].title, "Fische281.50 en GEN_PRINT bestand \n aangemaakt \n");
    EXPECT_EQ(dialogs.boxes[1].text, xml + "\n\n" + print);

    const std::string document = test::read_file(xml);
    // Taken from the request's clock and written as day-month-year.
    EXPECT_NE(document.find("<v0011_aanmaakdatum>07-02-2024</v0011_aanmaakdatum>"), std::string::npos);
    // The two beneficiary lines give a count of 4, so the count covers more than the
    // beneficiaries.
    EXPECT_NE(document.find("<r8010_aantalrecords>4</r8010_aantalrecords>"), std::string::npos);
    // Amounts are written in cents without a separator: 1250.50 becomes 125050.
    EXPECT_NE(document.find("<f50_2061_erelonenofvacatie>125050</f50_2061_erelonenofvacatie>"), std::string::npos);
    // Nothing but the outputs appears beside the workbook: no temporary file stays.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
    // The order of a directory iterator is unspecified, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"28150_GEN_PRINT.xlsx", "fiches.xlsx", "fiches.xml",
                                               "fiches_GEN_PRINT.xlsx"}));
}

TEST_F(ConversionRunTest, ValidationErrorsLeaveTheReportAndTouchNoOutput) {
    // Stands for the result of an earlier successful run, which a failed validation must not
    // replace or delete.
    test::write_file(folder / "fiches.xml", "earlier declaration");
    Line broken = test::valid_natural_person_line();
    // Empties the name in the second line only. Lines start at row 5, so the report must name row
    // 6, and it shows the empty cell as None.
    broken[pos_f2013_naam] = CellValue();
    const std::string input = workbook({test::valid_natural_person_line(), broken});

    EXPECT_EQ(run(input), ExitStatus::ValidationErrors);

    EXPECT_EQ(test::read_file(folder / "fiches.xml"), "earlier declaration");
    EXPECT_FALSE(fs::exists(folder / "fiches_GEN_PRINT.xlsx"));
    const std::string report = test::read_file(folder / error_report_name);
    // rfind with position 0 tests whether the report starts with this text; the list of messages
    // after the bracket is left open.
    EXPECT_EQ(report.rfind("Blad Fische28150: cel:(6,3) value: None {'f2013_naam': [", 0), 0u) << report;
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].kind, "error");
    EXPECT_EQ(dialogs.boxes[1].title, "Fouten gevonden");
    EXPECT_EQ(dialogs.boxes[1].text,
              "Welke fouten dit zijn kan je lezen in Fische28150_ERROR.txt\n"
              " Verbeter deze fouten en start het conversieprogramma dan opnieuw.");
    // The run pauses once after the error box.
    EXPECT_EQ(dialogs.pauses, 1);
}

TEST_F(ConversionRunTest, OnlyTheLastExtensionIsReplaced) {
    const std::string input = workbook({test::valid_natural_person_line()}, test::valid_general_data(), "a.b.xlsx");
    EXPECT_EQ(run(input), ExitStatus::Converted);
    EXPECT_TRUE(fs::is_regular_file(folder / "a.b.xml"));
    EXPECT_TRUE(fs::is_regular_file(folder / "a.b_GEN_PRINT.xlsx"));
    // Without an extension the suffix is appended. The dot in the folder name y.z must not be
    // taken for the start of one, which would give "/x/y.xml".
    EXPECT_EQ(declaration_path_for("/x/y.z/fiches"), "/x/y.z/fiches.xml");
}

TEST_F(ConversionRunTest, UnreadableWorkbookStopsBeforeAnythingIsTouched) {
    test::write_file(folder / error_report_name, "old report\n");
    const fs::path input = folder / "kapot.xlsx";
    test::write_file(input, "this is not a zip package");

    EXPECT_EQ(run(input.string()), ExitStatus::InputUnusable);

    // The only box is the one about the file: the workbook is read before validation is announced.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find("kapot.xlsx"), std::string::npos) << dialogs.boxes[0].text;
    // The old report is cleared only once the workbook could be read, so it survives this run.
    EXPECT_EQ(test::read_file(folder / error_report_name), "old report\n");
    EXPECT_FALSE(fs::exists(folder / "kapot.xml"));
}

TEST_F(ConversionRunTest, DeclarationThatCannotBeWrittenKeepsTheOldFileAndSavesNoPrintMerge) {
    // A file can't be renamed over a folder, so this makes the last step of writing the
    // declaration fail, whatever rights the test runs with.
    fs::create_directory(folder / "fiches.xml");  // a folder where the declaration must go
    const std::string input = workbook({test::valid_natural_person_line()});

    EXPECT_EQ(run(input), ExitStatus::OutputFailed);

    EXPECT_TRUE(fs::is_directory(folder / "fiches.xml"));
    // The declaration goes first, and its failure ends the run: a print-merge workbook without its
    // declaration must not appear.
    EXPECT_FALSE(fs::exists(folder / "fiches_GEN_PRINT.xlsx"));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, file_in_use_title);
    EXPECT_EQ(dialogs.boxes[1].text, (folder / "fiches.xml").string() + "\nReden: het vervangen mislukte: er staat een map met die naam.");
}

TEST_F(ConversionRunTest, PrintMergeThatCannotBeSavedKeepsTheDeclarationAndShowsNoFinalMessage) {
    // The same obstacle, now for the second output.
    fs::create_directory(folder / "fiches_GEN_PRINT.xlsx");
    const std::string input = workbook({test::valid_natural_person_line()});

    EXPECT_EQ(run(input), ExitStatus::OutputFailed);

    // The declaration was already in place when the print merge failed, and it is not taken back.
    EXPECT_TRUE(fs::is_regular_file(folder / "fiches.xml"));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // The second box is the error instead of the final message, which would name a file that was
    // not made.
    EXPECT_EQ(dialogs.boxes[1].title, file_in_use_title);
    EXPECT_EQ(dialogs.boxes[1].text,
              (folder / "fiches_GEN_PRINT.xlsx").string() + "\nReden: het vervangen mislukte: er staat een map met die naam.");
}

TEST_F(ConversionRunTest, PrintTemplateWithoutRoomForTheRowsKeepsBothEarlierOutputs) {
    test::RawWorkbook full;
    // Row 1048576 is the last one an .xlsx sheet can have. With it filled in the template, no row
    // is left for the beneficiary.
    full.general_sheet_data = R"(<row r="1048576"><c r="A1048576" t="inlineStr"><is><t>vol</t></is></c></row>)";
    test::write_raw_xlsx(folder / gen_print_template_name, full);
    test::write_file(folder / "fiches.xml", "earlier declaration");
    test::write_file(folder / "fiches_GEN_PRINT.xlsx", "earlier print-merge workbook");
    const std::string input = workbook({test::valid_natural_person_line()});

    EXPECT_EQ(run(input), ExitStatus::OutputFailed);

    // Even the declaration is untouched, unlike in the test before. Lack of room must therefore be
    // found before either output is replaced.
    EXPECT_EQ(test::read_file(folder / "fiches.xml"), "earlier declaration");
    EXPECT_EQ(test::read_file(folder / "fiches_GEN_PRINT.xlsx"), "earlier print-merge workbook");
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, file_in_use_title);
    const std::string first_line = (folder / "fiches_GEN_PRINT.xlsx").string() + "\nReden: ";
    // Only the start of the message is compared, path and label; the reason itself is searched for
    // separately below.
    EXPECT_EQ(dialogs.boxes[1].text.rfind(first_line, 0), 0u) << dialogs.boxes[1].text;
    EXPECT_NE(dialogs.boxes[1].text.find("meer dan de 1048576 rijen"), std::string::npos) << dialogs.boxes[1].text;
    // Temporary files carry a name that starts with a dot, so no entry in the folder may start
    // with one.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left: " << entry.path();
}

// Outputs are named after the workbook; a name the folder cannot hold
// is refused before anything is written, a name that fits converts.
TEST_F(ConversionRunTest, WorkbookNamesAreJudgedByWhetherTheirOutputsCanExist) {
    // The limit is asked from the file system that holds the folder. pathconf gives -1 when there
    // is no limit or the call fails, and the assertion below stops the test in that case.
    const long name_max = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(name_max, 40);
    // The suffix is 15 bytes. With a limit of 255, a stem of 240 gives a print-merge name of
    // exactly 255 and converts, while 241 gives 256 and is refused. The workbook itself and the
    // .xml name still fit then, so the print-merge name alone decides.
    const std::size_t print_suffix = std::string("_GEN_PRINT.xlsx").size();
    const struct {
        const char* name;
        std::size_t stem;
        ExitStatus expected;
    } cases[] = {
        {"print-merge name exactly as long as the folder allows", static_cast<std::size_t>(name_max) - print_suffix,
         ExitStatus::Converted},
        {"print-merge name one byte too long", static_cast<std::size_t>(name_max) - print_suffix + 1,
         ExitStatus::InputUnusable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's dialogs; without this the boxes of the first run would be
        // counted in the second.
        dialogs.boxes.clear();
        const std::string stem(c.stem, 'w');
        const std::string input = workbook({test::valid_natural_person_line()}, test::valid_general_data(), stem + ".xlsx");

        EXPECT_EQ(run(input), c.expected);

        const bool converted = c.expected == ExitStatus::Converted;
        // The overload with an error code returns false where the other one would throw.
        std::error_code ignored;  // a name too long for the folder does not exist
        EXPECT_EQ(fs::exists(folder / (stem + ".xml"), ignored), converted);
        EXPECT_EQ(fs::exists(folder / (stem + "_GEN_PRINT.xlsx"), ignored), converted);
        EXPECT_FALSE(fs::exists(folder / error_report_name));
        ASSERT_FALSE(dialogs.boxes.empty());
        if (!converted) {
            // A single box means that the name was refused before validation was announced.
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_NE(dialogs.boxes[0].text.find("is te lang"), std::string::npos) << dialogs.boxes[0].text;
            EXPECT_NE(dialogs.boxes[0].text.find(stem + "_GEN_PRINT.xlsx"), std::string::npos);
        }
        fs::remove(input);
    }
}

TEST_F(ConversionRunTest, AFolderNamedLikeTheErrorReportIsLeftAlone) {
    // Removing an old report by its name alone would also delete an empty folder such as this one.
    fs::create_directory(folder / error_report_name);
    EXPECT_EQ(run(workbook({test::valid_natural_person_line()})), ExitStatus::Converted);
    EXPECT_TRUE(fs::is_directory(folder / error_report_name));
}

TEST_F(ConversionRunTest, WorkbookNamedLikeTheTemplateIsRefusedBeforeAnythingIsWritten) {
    // The stem 28150 gives the print-merge name 28150_GEN_PRINT.xlsx, which is the template
    // itself. Converting would overwrite the template, so the workbook is refused.
    const std::string input = workbook({test::valid_natural_person_line()}, test::valid_general_data(), "28150.xlsx");
    const std::string template_before = test::read_file(folder / gen_print_template_name);

    EXPECT_EQ(run(input), ExitStatus::InputUnusable);

    EXPECT_EQ(test::read_file(folder / gen_print_template_name), template_before);
    EXPECT_FALSE(fs::exists(folder / "28150.xml"));
    EXPECT_FALSE(fs::exists(folder / error_report_name));
}

TEST_F(ConversionRunTest, DebugLogGrowsByEachRunsLinesInOrder) {
    // The level is accepted in lower case.
    test::write_file(folder / settings_file_name, "[LOGLEVEL]\nlevel = debug\n");
    const std::string input = workbook({test::valid_natural_person_line()});
    for (int i = 0; i < 2; ++i) {
        // The settings are loaded again for each run, as when the program is started twice, so the
        // second load must keep the lines already in the log.
        const RunSettings settings = load_run_settings(folder.path());
        ASSERT_TRUE(settings.log.enabled());
        EXPECT_EQ(settings.loglevel, "debug");
        ASSERT_EQ(run(input, settings), ExitStatus::Converted);
    }
    const std::string log = test::read_file(folder / log_file_name);
    // The document is logged whole, as one line, exactly as written.
    const std::string declaration = test::read_file(folder / "fiches.xml");
    EXPECT_NE(log.find(" debug result  " + declaration + "\n"), std::string::npos);
    // Fragments in the order in which one run logs them, from the paths through the fields to the
    // document and the outcome.
    const std::vector<std::string> in_order = {"path >>>>>>>>>>>>>>>>>>>> " + folder.path().string(),
                                               "inputfile >>>>>>>>>>>>>>>>>>>> fiches.xlsx",
                                               "loglevel  >>>>>>>>>>>>>>>>>>>> debug",
                                               "v0011_aanmaakdatum 07-02-2024",
                                               "Value of inkomstenjaar: 2023",
                                               "Value of v0010_bestandtype: BELCOTST",
                                               "Field --> v0002_inkomstenjaar",
                                               "rek_f50_2067_managerremuneration 0",
                                               "result  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verzendingen>",
                                               "Fout: -> False"};
    // Each search starts after the previous match, and `from` is not reset between the runs. The
    // second pass thus finds its ten fragments only if the second run added them behind those of
    // the first.
    std::size_t from = 0;
    for (int runs = 0; runs < 2; ++runs)
        for (const auto& expected : in_order) {
            const auto at = log.find(expected, from);
            // Has to stop the test: adding to npos would wrap around and restart the search near
            // the beginning.
            ASSERT_NE(at, std::string::npos) << "missing in run " << runs + 1 << ": " << expected;
            from = at + expected.size();
        }
}

TEST_F(ConversionRunTest, WithoutSettingsFileNoLogAppears) {
    const RunSettings settings = load_run_settings(folder.path());
    EXPECT_FALSE(settings.log.enabled());
    // A missing settings file is a normal case and gives no warning, unlike a file without a
    // usable level.
    EXPECT_FALSE(settings.warning.has_value());
    EXPECT_EQ(run(workbook({test::valid_natural_person_line()}), settings), ExitStatus::Converted);
    EXPECT_FALSE(fs::exists(folder / log_file_name));
}

TEST_F(ConversionRunTest, SettingsWithoutUsableLevelMeanNoLogAndAWarning) {
    // An unknown level, the right key under another section, and the section without its key.
    for (const char* content : {"[LOGLEVEL]\nlevel = LOUD\n", "[OTHER]\nlevel = DEBUG\n", "[LOGLEVEL]\n"}) {
        test::write_file(folder / settings_file_name, content);
        const RunSettings settings = load_run_settings(folder.path());
        EXPECT_FALSE(settings.log.enabled()) << content;
        EXPECT_TRUE(settings.warning.has_value()) << content;
    }
    // No conversion ran here, so this shows that loading settings does not create a log by itself.
    EXPECT_FALSE(fs::exists(folder / log_file_name));
}

}  // namespace
}  // namespace fiche
