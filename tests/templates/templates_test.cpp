/*
 * Checks the generated templates from two sides: as an independent library sees them, and as the
 * program's own readers do. Each test writes into a fresh temporary folder, lets a small openpyxl
 * script print what it finds as text, and compares that text exactly. Some then open the file with
 * InputWorkbook or PrintMergeWorkbook, to show that a blank template yields no data and that a row
 * can be added to it. The last test covers targets that cannot be written.
 */
#include "templates/templates.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/output_error.h"
#include "printmerge/print_merge_workbook.h"
#include "tests/printmerge/print_test_helpers.h"
#include "tests/support/temp_folder.h"
#include "form/input_workbook.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// A final newline yields no extra empty line, and empty text yields no lines at all. Tabs stay in
// the lines, since the expected values contain them.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Prints "key<TAB>value" lines about the input template, as openpyxl sees it.
constexpr const char* input_template_script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("sheets\t" + ",".join(wb.sheetnames))
general, lines = wb.worksheets[0], wb.worksheets[1]
for row in (3, 4, 5, 9, 10, 11, 12, 13, 14, 19, 20, 21, 25):
    print("general\t%d\t%s\t%r\t%s" % (row, bool(general.cell(row=row, column=2).value),
                                      general.cell(row=row, column=3).value, general.cell(row=row, column=3).number_format))
for col in range(1, 25):
    print("heading\t%d\t%s" % (col, lines.cell(row=4, column=col).value))
print("max_row\t%d" % lines.max_row)
print("values_below_4\t%d" % sum(1 for row in lines.iter_rows(min_row=5) for c in row if c.value is not None))
for letter in "ABCGIJKMNOPRSTUVW":
    print("format\t%s\t%s" % (letter, lines.column_dimensions[letter].number_format))
for ws in (general, lines):
    for dv in ws.data_validations.dataValidation:
        print("list\t%s\t%s\t%s" % (ws.title, dv.sqref, dv.formula1))
)";

// Splits the script's output in two: heading lines are checked by their field number only, so that
// the wording may change, while the other lines must match the expected list exactly and in order.
TEST(InputTemplate, HeadingsFormatsAndListsWithoutAnyLine) {
    test::TempFolder folder;
    const fs::path path = folder / "Fiche28150_template.xlsx";
    write_input_template(path);
    // A zip package starts with the bytes "PK", so this fails early if something other than an
    // .xlsx was written.
    EXPECT_EQ(test::read_file(path).substr(0, 2), "PK");

    // The field number that each column's heading starts with, A to X.
    const char* const field_numbers[] = {"2011", "2110", "2030", "2013", "2114", "2015", "2016", "2017",
                                         "2018", "2112", "2012", "2105", "2109", "2060", "2061", "2062",
                                         "2103", "2063", "2064", "2066", "2067", "2065", "2031", "2099"};
    std::vector<std::string> rest;
    int headings = 0;
    for (const std::string& line : lines_of(test::run_python(input_template_script, {path.string()}))) {
        if (line.rfind("heading\t", 0) != 0) {
            rest.push_back(line);
            continue;
        }
        // "heading\t" is 8 characters long, so "heading\t1\t2011 Nationaal nr" leaves "1\t2011
        // Nationaal nr". Extraction reads 1 and stops at the tab, ignore(1) drops that tab, and
        // getline takes the rest with its spaces.
        std::istringstream fields(line.substr(8));
        int column = 0;
        std::string heading;
        fields >> column;
        std::getline(fields.ignore(1), heading);
        // These stop the test instead of only noting a failure, because column - 1 indexes the
        // array of 24 numbers next.
        ASSERT_GE(column, 1);
        ASSERT_LE(column, 24);
        // The added space makes the number match as a whole: "2011 " does not accept a heading
        // that starts with "20110".
        EXPECT_EQ(heading.rfind(std::string(field_numbers[column - 1]) + " ", 0), 0u) << heading;
        // Four digits and a space make 5 characters, so a longer heading has at least one more.
        EXPECT_GT(heading.size(), 5u) << "a name follows the number";
        ++headings;
    }
    // Without this count, a script that printed no headings would pass the loop unnoticed.
    EXPECT_EQ(headings, 24);

    // In the order the script prints. A general line holds the row, whether column B has a label,
    // the value in C and its number format, so "True\tNone" is a labelled, empty input cell. "@"
    // is the text format. The lists on the line sheet start at row 5, below the headings, and run
    // to 1048576, the last row an .xlsx sheet can have.
    const std::vector<std::string> expected{
        "sheets\tAlgemeen,Fiche28150",
        // Labelled and empty; leading zeros kept in C13, C14 and C21; numbers in C3, C5, C11, C25.
        "general\t3\tTrue\tNone\t0",
        "general\t4\tTrue\tNone\tGeneral",
        "general\t5\tTrue\tNone\t0",
        "general\t9\tTrue\tNone\tGeneral",
        "general\t10\tTrue\tNone\tGeneral",
        "general\t11\tTrue\tNone\t0",
        "general\t12\tTrue\tNone\tGeneral",
        "general\t13\tTrue\tNone\t@",
        "general\t14\tTrue\tNone\t@",
        "general\t19\tTrue\tNone\tGeneral",
        "general\t20\tTrue\tNone\tGeneral",
        "general\t21\tTrue\tNone\t@",
        "general\t25\tTrue\tNone\t0",
        "max_row\t4",
        "values_below_4\t0",
        "format\tA\t@",
        "format\tB\t@",
        "format\tC\t0",
        "format\tG\t0",
        "format\tI\t0",
        "format\tJ\t@",
        "format\tK\tdd/mm/yyyy",
        "format\tM\t@",
        "format\tN\t#,##0.00",
        "format\tO\t#,##0.00",
        "format\tP\t#,##0.00",
        "format\tR\t#,##0.00",
        "format\tS\t#,##0.00",
        "format\tT\t#,##0.00",
        "format\tU\t#,##0.00",
        "format\tV\t#,##0.00",
        "format\tW\t0",
        "list\tAlgemeen\tC4\t\"BELCOTAX,BELCOTST\"",
        "list\tFiche28150\tC5:C1048576\t\"1,2\"",
        "list\tFiche28150\tW5:W1048576\t\"0,1\"",
    };
    EXPECT_EQ(rest, expected);
}

TEST(InputTemplate, EachYearsTemplateHintsAtItsOwnYearBesideC3) {
    for (const FormYear& year : form_years()) {
        // Names the income year in a failure message, since the loop runs the same check for each
        // year.
        SCOPED_TRACE(year.income_year);
        test::TempFolder folder;
        const fs::path path = folder / "Fiche28150_template.xlsx";
        write_input_template(path, year);
        // The script prints D3 with end="", so the output is the bare cell text: for 2026 that is
        // "2026 (als getal)", with no newline to strip.
        const std::string hint = test::run_python(R"(
import sys, openpyxl
print(openpyxl.load_workbook(sys.argv[1]).worksheets[0].cell(row=3, column=4).value, end="")
)",
                                                  {path.string()});
        EXPECT_EQ(hint, std::to_string(year.income_year) + " (als getal)");
    }
}

// What the JSON Lines year adds, as openpyxl sees it.
constexpr const char* jsonl_additions_script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
general, lines = wb.worksheets[0], wb.worksheets[1]
for row in (26, 27, 28, 29):
    print("general\t%d\t%s\t%r" % (row, general.cell(row=row, column=2).value, general.cell(row=row, column=3).value))
for letter in ("Y", "Z", "AA"):
    print("column\t%s\t%s\t%s" % (letter, lines[letter + "4"].value, lines.column_dimensions[letter].number_format))
print("headings_after_AA\t%r" % lines["AB4"].value)
deletions = wb.worksheets[2]
print("deletions\t%s\t%s\t%d" % (deletions.title, deletions["A1"].value, deletions.max_row))
)";

// Runs the same script on the default template and on the 2026 one and compares the two dumps, so
// an accidental change to the shared layout shows up here. A second script then checks what was
// added.
TEST(InputTemplate, JsonLinesYearKeepsTheOldLayoutAndAddsItsCellsColumnsAndDeletionSheet) {
    test::TempFolder folder;
    const fs::path old_layout = folder / "2023.xlsx";
    const fs::path path = folder / "2026.xlsx";
    write_input_template(old_layout);
    write_input_template(path, form_year(2026));

    // Everything the old layout has is there unchanged: only the sheet list
    // and the new lists (language, correction) differ.
    std::vector<std::string> old_dump = lines_of(test::run_python(input_template_script, {old_layout.string()}));
    std::vector<std::string> new_dump = lines_of(test::run_python(input_template_script, {path.string()}));
    ASSERT_FALSE(old_dump.empty());
    EXPECT_EQ(new_dump.front(), "sheets\tAlgemeen,Fiche28150,Verwijderen");
    std::erase(new_dump, new_dump.front());
    std::erase(old_dump, old_dump.front());
    // Takes out the two validation lists that only the new layout has. Whatever remains must equal
    // the old dump line for line, so one more list or a changed format makes the comparison fail.
    std::erase_if(new_dump, [&old_dump](const std::string& line) {
        return line == "list\tAlgemeen\tC27\t\"nl,fr,de\"" || line == "list\tFiche28150\tAA5:AA1048576\t\"1\"";
    });
    EXPECT_EQ(new_dump, old_dump);

    // Columns Y, Z and AA follow directly on the 24 of the old layout, A to X, and AB4 is read to
    // show that nothing comes after them. The final 1 on the deletions line is that sheet's last
    // row: a heading and no keys.
    const std::vector<std::string> expected{
        "general\t26\tContact in de aangifte (JSON Lines)\tNone",
        "general\t27\tTaal contactpersoon\tNone",
        "general\t28\tVoornaam contactpersoon\tNone",
        "general\t29\tFamilienaam contactpersoon\tNone",
        "column\tY\tEigen sleutel van de fiche (optioneel)\t@",
        "column\tZ\t2107 Uitgeoefend beroep\tGeneral",
        "column\tAA\t2205 Correctie (1 = vervangt een eerder verzonden fiche)\t0",
        "headings_after_AA\tNone",
        "deletions\tVerwijderen\tSleutel van een eerder verzonden fiche die verwijderd moet worden\t1",
    };
    EXPECT_EQ(lines_of(test::run_python(jsonl_additions_script, {path.string()})), expected);

    // The tool's own reader finds no line, no deletion and no general value in it.
    InputWorkbook workbook = InputWorkbook::open(path);
    // Called before the list is looked at, so that an empty list means the sheet was read and its
    // heading in A1 was not taken for a key.
    workbook.read_deletion_sheet();
    EXPECT_TRUE(workbook.general_data().verwijderingen.empty());
    // Rows 1 to 4 belong to the headings, so a last row of at most 4 means there is no row to read
    // as a line.
    EXPECT_LE(workbook.last_row(), 4);
    // Each entry holds a pointer to a GeneralData member, so a cell added to that table is checked
    // here without a change to the test.
    for (const GeneralCell& cell : general_cells_jsonl)
        EXPECT_TRUE((workbook.general_data().*cell.member).is_empty()) << cell.field;
}

TEST(InputTemplate, TheToolsOwnReaderFindsNoDataInIt) {
    test::TempFolder folder;
    const fs::path path = folder / "Fiche28150_template.xlsx";
    write_input_template(path);
    const InputWorkbook workbook = InputWorkbook::open(path);
    EXPECT_LE(workbook.last_row(), 4);
    int lines = 0;
    // Counts the calls and ignores their arguments: formats and validation lists that reach down
    // the empty rows must not make those rows count as lines.
    workbook.for_each_line([&lines](std::int64_t, const Line&) { ++lines; });
    EXPECT_EQ(lines, 0);
    const GeneralData& g = workbook.general_data();
    // Pointers avoid copying the cells. On failure the message shows the text of the value that
    // was found.
    for (const CellValue* cell : {&g.v0002_inkomstenjaar, &g.v0010_bestandtype, &g.v0012_sequentieelnr, &g.v0014_naam,
                                  &g.v0015_adres, &g.v0016_postcode, &g.v0017_gemeente, &g.v0018_telefoonnummer,
                                  &g.v0024_nationaalnr, &g.v0021_contactpersoon, &g.v0023_emailadres,
                                  &g.v0030_nationaalnummer, &g.a1007_division}) {
        EXPECT_TRUE(cell->is_empty()) << value_text(*cell);
    }
}

// Opens the template, adds one row and saves under a second name, then lets one script describe
// both files. This shows that the row lands in row 2 and that the template itself is not altered.
TEST(PrintTemplate, OneHeadingPerSlotAndRowsGoRightBelowIt) {
    test::TempFolder folder;
    const fs::path path = folder / "28150_GEN_PRINT.xlsx";
    write_print_template(path);

    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(path);
    Lijn lijn;
    // Only two slots are filled, and the script reads both back: this one from column 1 and the
    // sequence number from column 7.
    lijn[pos_lijn_v0014_naam] = CellValue::text("Firma");
    lijn[pos_lijn_lijn_volgnr] = CellValue::integer(1);
    workbook.append_row(lijn);
    workbook.save(folder / "uit_GEN_PRINT.xlsx");

    const std::string seen = test::run_python(R"(
import sys, openpyxl
for path in sys.argv[1:]:
    ws = openpyxl.load_workbook(path).worksheets[0]
    headings = [ws.cell(row=1, column=c).value for c in range(1, 35)]
    print(ws.max_row, ws.max_column, sum(1 for h in headings if isinstance(h, str) and h.strip()), len(set(headings)))
    print(headings[0], "|", headings[5], "|", headings[6], "|", headings[31], "|", headings[32], "|", headings[33])
    print(ws.cell(row=2, column=1).value, ws.cell(row=2, column=7).value)
)",
                                              {path.string(), (folder / "uit_GEN_PRINT.xlsx").string()});
    const std::string headings = "Naam aangever | Divisie | Volgnummer | Lijntotaal | Vrij 1 | Vrij 2\n";
    // Each file gives three lines. "1 34 34 34" is the last row, the last column, the number of
    // non-blank headings and the number of distinct ones, so equality of the last two rules out
    // duplicates. The saved copy has 2 rows, with "Firma 1" where the template has "None None".
    EXPECT_EQ(seen, "1 34 34 34\n" + headings + "None None\n" + "2 34 34 34\n" + headings + "Firma 1\n");
}

TEST(Templates, UnwritableTargetThrowsAndLeavesNothing) {
    test::TempFolder folder;
    const fs::path directory_target = folder / "28150_GEN_PRINT.xlsx";
    // A directory occupies the target name, so no file can be put there.
    fs::create_directory(directory_target);
    const struct {
        const char* name;
        fs::path target;
        // This pointer type selects the overload of write_input_template that takes only a path; a
        // default argument could not be used through a pointer.
        void (*write)(const fs::path&);
    } cases[] = {
        {"input template, folder missing", folder / "nergens" / "Fiche28150_template.xlsx", &write_input_template},
        {"print template, target is a folder", directory_target, &write_print_template},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.write(c.target);
            // Reached only when the write did not throw. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "no OutputError";
        } catch (const OutputError& e) {
            EXPECT_EQ(e.path(), c.target);
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
        // The directory made above must be the only entry after either case. That also shows that
        // the missing folder "nergens" was not created along the way.
        EXPECT_EQ(names, std::vector<std::string>{"28150_GEN_PRINT.xlsx"}) << "a temporary file was left";
        EXPECT_TRUE(fs::is_directory(directory_target));
    }
}

}  // namespace
}  // namespace fiche
