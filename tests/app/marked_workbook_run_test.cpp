/*
 * Checks what a user gets beside the text report when a workbook has errors: a copy with the
 * faulty cells marked, or a notice when no copy can be made. The expected cells are read back from
 * the report's own text, so report and copy are held to each other and not to a list in the test.
 * The copy is opened through Python tools, which keeps its reading apart from the code that wrote
 * it. A last test compares the totals in the closing summary with sums that openpyxl and decimal
 * arithmetic give for the same workbook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/conversion_run.h"
#include "form/form_layout.h"
#include "report/marked_styles.h"
#include "report/marked_workbook.h"
#include "tests/report/python_tools.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"
#include "validation/validation_pass.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

class MarkedWorkbookRunTest : public ::testing::Test {
protected:
    void SetUp() override { test::write_minimal_print_template(folder / gen_print_template_name); }

    ExitStatus run(bool check_only = false) {
        ConversionRequest request;
        request.filename = input.string();
        request.now = DateTime{2024, 2, 7, 9, 30, 0, 0};
        request.check_only = check_only;
        return run_conversion(request, dialogs, DebugLog());
    }

    test::TempFolder folder;
    test::RecordingDialogs dialogs;
    // Built from folder, which must stay declared above it because members are initialised in that
    // order.
    const fs::path input = folder / "fiches.xlsx";
    // The place where the run must put its copy: the workbook's stem with _FOUTEN. The tests also
    // put older files or a folder here beforehand.
    const fs::path marked = folder / "fiches_FOUTEN.xlsx";
};

// Rows count from 1 and columns from 0, as in the report: (5,0) becomes A5. One letter is written,
// so the column must lie between 0 and 25.
std::string a1(std::int64_t row, int column) { return std::string(1, static_cast<char>('A' + column)) + std::to_string(row); }

// The cells each report line names, read from the report's own text: the
// general-data field's cell in column C, the cell of a line's field, or every
// cell a cross-field check lists before its message.
struct NamedCells {
    // Tells which sheet the cells belong to; A1 names alone would not, since both sheets use the
    // same ones.
    bool general = false;
    std::vector<std::string> cells;
};

// Gives one entry per report line, in the report's order, which lets the overview be compared row
// by row.
std::vector<NamedCells> cells_named_in(const std::string& report) {
    static const std::regex general_field(R"(^Blad Algemeen: \{'([a-z0-9_]+)')");
    static const std::regex coordinate(R"(\((\d+),(\d+)\))");
    std::vector<NamedCells> named;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        NamedCells entry;
        std::smatch m;
        if (std::regex_search(line, m, general_field)) {
            entry.general = true;
            // A field that has no cell leaves the entry empty. The entry is still kept, or later
            // ones would no longer match their report lines.
            if (const auto row = general_cell_row(m[1].str())) entry.cells.push_back(a1(*row, 2));
        } else {
            // Coordinates are sought only in front of the message or the value, because either may
            // hold a pair in brackets itself. From "cel:(5,0) value: 85010112345" the part
            // "cel:(5,0)" remains and gives A5. If neither marker is found, the whole line is
            // searched.
            const bool check = line.find(" -> Foutboodschap ") != std::string::npos;
            const std::string where = line.substr(0, check ? line.find(" -> Foutboodschap ") : line.find(" value: "));
            for (auto it = std::sregex_iterator(where.begin(), where.end(), coordinate); it != std::sregex_iterator();
                 ++it)
                entry.cells.push_back(a1(std::stoll((*it)[1].str()), std::stoi((*it)[2].str())));
        }
        named.push_back(entry);
    }
    return named;
}

TEST_F(MarkedWorkbookRunTest, FailuresOfEveryKindAreMarkedInExactlyTheCellsTheReportNames) {
    GeneralData general = test::valid_general_data();
    general.v0014_naam = CellValue();  // a general-data field's own rule

    // Six copies of a valid line on rows 5 to 10, each then spoilt in its own way, so that a
    // finding can be traced to its row.
    std::vector<Line> lines(6, test::valid_natural_person_line());
    lines[0][pos_f50_2030_aardpersoon] = CellValue::integer(3);       // a field's own rule
    lines[1][pos_f50_2030_aardpersoon] = CellValue::integer(2);       // legal person with a KBO number
    lines[1][pos_f50_2110_kbonbr] = CellValue::text("0123456789");
    lines[2][pos_f50_2064_totaal] = CellValue::real(999.0);           // total is not the sum
    lines[3][pos_f2011_nationaalnr] = CellValue();                    // no number, no address
    lines[3][pos_f2015_adres] = CellValue();
    lines[4][pos_f50_2031_nihil] = CellValue::integer(1);             // nihil with an amount paid
    lines[5][pos_f2011_nationaalnr] = CellValue();                    // no number, no first names
    lines[5][pos_f2114_voornamen] = CellValue();
    test::write_input_workbook(input, general, lines);

    ASSERT_EQ(run(), ExitStatus::ValidationErrors);
    EXPECT_EQ(dialogs.marked_workbooks, std::vector<std::string>{marked.string()});
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back(), (test::ShownBox{"error", fouten_gevonden_titel, fouten_gevonden_tekst}));
    EXPECT_EQ(dialogs.pauses, 1);

    const std::vector<NamedCells> named = cells_named_in(test::read_file(folder / error_report_name));
    std::set<std::string> kinds;
    // More than one cell means a check across fields. The comparison below makes sure that the
    // data really bring out all three forms of report line; otherwise part of the parsing would go
    // untested.
    for (const auto& entry : named) kinds.insert(entry.general ? "general" : entry.cells.size() > 1 ? "check" : "line");
    ASSERT_EQ(kinds, (std::set<std::string>{"general", "check", "line"}));
    // Seven records are spoilt, the general data and six lines, so at least one of them must give
    // more than one finding.
    ASSERT_GE(named.size(), 8u);

    const auto view = test::inspect_workbook(input, marked, mark_fill_rgb);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->sheet_names.size(), 3u);
    // The overview comes first and moves the workbook's own two sheets to positions 1 and 2.
    EXPECT_EQ(view->sheet_names[0], "Fouten");
    const std::string general_sheet = view->sheet_names[1];
    const std::string line_sheet = view->sheet_names[2];
    for (const auto& [sheet, facts] : view->same) EXPECT_TRUE(facts.at("values")) << sheet;

    // Sets, since several report lines may name the same cell, which is marked once.
    std::map<std::string, std::set<std::string>> expected;
    for (const auto& entry : named)
        for (const auto& cell : entry.cells) expected[entry.general ? general_sheet : line_sheet].insert(cell);
    for (const std::string& sheet : {general_sheet, line_sheet}) {
        std::set<std::string> noted;
        // A sheet without notes has no entry, and at() would throw for it. The loop keeps the
        // temporary map alive until it ends.
        for (const auto& [cell, text] : view->notes.count(sheet) ? view->notes.at(sheet)
                                                                  : std::map<std::string, std::string>{})
            noted.insert(cell);
        // Equal sets cover both directions: no named cell lacks its note, and no other cell has
        // one. The next comparison asks the same of the fill colour.
        EXPECT_EQ(noted, expected[sheet]) << sheet;
        EXPECT_EQ(view->marked.count(sheet) ? view->marked.at(sheet) : std::set<std::string>{}, expected[sheet])
            << sheet;
    }

    // The overview: one row per report line, in the report's order, each
    // naming the cells of its line, the one reported on first.
    ASSERT_EQ(view->overview.size(), named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
        ASSERT_GE(view->overview[i].size(), 2u);
        EXPECT_EQ(view->overview[i][0], named[i].general ? general_sheet : line_sheet) << i;
        if (named[i].cells.empty()) continue;
        std::string cells;
        // Joined in the report's order and not sorted: the cells A8 and E8 become "A8, E8".
        for (const auto& cell : named[i].cells) cells += (cells.empty() ? "" : ", ") + cell;
        EXPECT_EQ(view->overview[i][1], cells) << i;
    }
}

TEST_F(MarkedWorkbookRunTest, CheckAlsoWritesTheMarkedCopyAndACleanRunRemovesIt) {
    Line broken = test::valid_natural_person_line();
    broken[pos_f2013_naam] = CellValue();
    test::write_input_workbook(input, test::valid_general_data(), {broken});
    ASSERT_EQ(run(true), ExitStatus::ValidationErrors);
    ASSERT_TRUE(fs::is_regular_file(marked));
    // A run that finds errors shows no closing totals.
    EXPECT_TRUE(dialogs.summary.empty());

    test::write_input_workbook(input, test::valid_general_data(), {test::valid_natural_person_line()});
    for (const bool check_only : {true, false}) {
        // Put back for each pass, because the pass before has removed it.
        test::write_file(marked, "an older marked copy");
        EXPECT_EQ(run(check_only), ExitStatus::Converted);
        EXPECT_FALSE(fs::exists(marked)) << check_only;
        // Still the one entry from the failing run above; the dialogs are shared by the runs of a
        // test, and the clean ones add nothing.
        EXPECT_EQ(dialogs.marked_workbooks.size(), 1u);
    }
}

TEST_F(MarkedWorkbookRunTest, AMarkedCopyThatCannotBeWrittenLeavesStatusAndReportAndIsNoticed) {
    Line broken = test::valid_natural_person_line();
    broken[pos_f2013_naam] = CellValue();
    test::write_input_workbook(input, test::valid_general_data(), {broken});
    fs::create_directory(marked);  // a folder in the way: the copy cannot be renamed into place
    // With a file inside, a plain remove of the folder fails too, so it stays in the way
    // throughout.
    test::write_file(marked / "inhoud.txt", "x");

    ASSERT_EQ(run(), ExitStatus::ValidationErrors);
    EXPECT_TRUE(dialogs.marked_workbooks.empty());
    ASSERT_GE(dialogs.boxes.size(), 2u);
    // The order of the boxes matters: the usual error message first, then the notice about the
    // copy. There is still one pause for both.
    const auto& error_box = dialogs.boxes[dialogs.boxes.size() - 2];
    EXPECT_EQ(error_box, (test::ShownBox{"error", fouten_gevonden_titel, fouten_gevonden_tekst}));
    EXPECT_EQ(dialogs.boxes.back().kind, "information");
    EXPECT_NE(dialogs.boxes.back().text.find(marked.string()), std::string::npos) << dialogs.boxes.back().text;
    EXPECT_EQ(dialogs.pauses, 1);
    EXPECT_NE(test::read_file(folder / error_report_name).find("f2013_naam"), std::string::npos);
}

TEST_F(MarkedWorkbookRunTest, MoreFailuresThanACopyTakesGiveTheReportAndANoticeInsteadOfACopy) {
    Line broken = test::valid_natural_person_line();
    broken[pos_f2013_naam] = CellValue();
    // Each line lacks its name and so has at least one failure, which takes the workbook just past
    // the limit.
    test::write_input_workbook(input, test::valid_general_data(),
                               std::vector<Line>(max_marked_failures + 1, broken));

    ASSERT_EQ(run(true), ExitStatus::ValidationErrors);
    EXPECT_FALSE(fs::exists(marked));
    EXPECT_TRUE(dialogs.marked_workbooks.empty());
    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[dialogs.boxes.size() - 2],
              (test::ShownBox{"error", fouten_gevonden_titel, fouten_gevonden_tekst}));
    // The limit stands in this text as 10.000, so a change to max_marked_failures has to be made
    // here as well.
    EXPECT_EQ(dialogs.boxes.back().text,
              "Er is geen gemarkeerd werkboek aangemaakt: het werkboek heeft meer dan 10.000 fouten. De fouten staan "
              "in Fische28150_ERROR.txt; begin bij de eerste, zoveel fouten hebben meestal één oorzaak.");
    EXPECT_EQ(dialogs.pauses, 1);
}

// Sums of the workbook's amount columns, read by openpyxl and added up as
// decimals, written the Belgian way; one line per zone in summary order.
std::vector<std::string> zone_sums_by_openpyxl(const fs::path& workbook) {
    // repr() gives the shortest decimal for a double, so 0.1 is added as 0.1 and not as its binary
    // value. Python counts True as an int, hence the test for bool. A total of 1002.40 becomes
    // 100240 cents, splits into 1002 and 40, and is printed as 1.002,40.
    const std::string script = R"(
import sys, openpyxl
from decimal import Decimal
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[1]
first = int(sys.argv[2])
for column in sys.argv[3:]:
    total = Decimal(0)
    for row in ws.iter_rows(min_row=first, min_col=int(column) + 1, max_col=int(column) + 1, values_only=True):
        if isinstance(row[0], (int, float)) and not isinstance(row[0], bool):
            total += Decimal(repr(row[0]))
    whole, cents = divmod(int((total * 100).to_integral_value()), 100)
    print("{:,}".format(whole).replace(",", ".") + "," + "{:02d}".format(cents))
)";
    // Columns are passed counting from 0, and the script adds 1 for openpyxl. Their order must be
    // that of the summary, as the results are compared by position.
    const auto printed = test::run_openpyxl(
        script, {workbook.string(), std::to_string(first_line_row), std::to_string(pos_f50_2060_commissies),
                 std::to_string(pos_f50_2061_erelonenofvacatie), std::to_string(pos_f50_2062_voordelenaardbedrag),
                 std::to_string(pos_f50_2063_kosten), std::to_string(pos_f50_2064_totaal),
                 std::to_string(pos_f50_2065_werkelijkbetaaldb), std::to_string(pos_f50_2066_sportremuneration),
                 std::to_string(pos_f50_2067_managerremuneration)});
    std::vector<std::string> sums;
    // Without a result from Python the list stays empty, and the caller's check on eight sums
    // fails.
    if (!printed) return sums;
    std::istringstream in(*printed);
    for (std::string line; std::getline(in, line);) sums.push_back(line);
    return sums;
}

TEST_F(MarkedWorkbookRunTest, TheSummaryTotalsEqualTheWorkbooksAmountsToTheCent) {
    struct Amounts {
        double commissies, erelonen, kosten, sport;
    };
    // Tenths that doubles cannot hold exactly, thousands and a million.
    const std::vector<Amounts> table{
        {0.1, 0.2, 0.0, 0.0}, {12345.67, 0.01, 1000000.05, 0.0}, {0.0, 999.99, 0.7, 250.0}, {1.1, 2.2, 3.3, 0.0}};
    std::vector<Line> lines;
    for (const Amounts& a : table) {
        Line line = test::valid_natural_person_line();
        line[pos_f50_2060_commissies] = CellValue::real(a.commissies);
        line[pos_f50_2061_erelonenofvacatie] = CellValue::real(a.erelonen);
        line[pos_f50_2063_kosten] = CellValue::real(a.kosten);
        // A zero becomes an empty cell, so the column also holds rows without a number. This
        // amount is not part of the total below.
        line[pos_f50_2066_sportremuneration] = a.sport ? CellValue::real(a.sport) : CellValue();
        // The total as a user types it, rounded to the cent.
        const double total = std::round((a.commissies + a.erelonen + a.kosten) * 100) / 100;
        // 0.1 + 0.2 gives slightly more than 0.3 in doubles; rounding 30.000000000000004 to 30 and
        // dividing by 100 brings back 0.3.
        line[pos_f50_2064_totaal] = CellValue::real(total);
        line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(total);
        lines.push_back(line);
    }
    test::write_input_workbook(input, test::valid_general_data(), lines);

    const std::vector<std::string> sums = zone_sums_by_openpyxl(input);
    ASSERT_EQ(sums.size(), 8u);
    for (const bool check_only : {true, false}) {
        // The summary gathers lines over runs; without clearing, the second pass would find more
        // than nine.
        dialogs.summary.clear();
        ASSERT_EQ(run(check_only), ExitStatus::Converted) << check_only;
        // One line with the number of fiches and eight with a zone, hence the shift by one in the
        // loop.
        ASSERT_EQ(dialogs.summary.size(), 9u);
        EXPECT_EQ(dialogs.summary[0], "Aantal fiches: 4");
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const std::string& line = dialogs.summary[i + 1];
            // Takes what follows the last colon and space, so the wording of the label does not
            // matter here.
            EXPECT_EQ(line.substr(line.rfind(": ") + 2), sums[i] + " EUR") << line;
        }
    }
    // Worked out by hand from the table: 0.2 + 0.01 + 999.99 + 2.2 = 1002.40. It also pins the
    // label, which the loop leaves out.
    EXPECT_EQ(dialogs.summary[2], "2061 Erelonen of vacatiegelden: 1.002,40 EUR");
}

}  // namespace
}  // namespace fiche
