/*
 * Appends rows to a print template through PrintMergeWorkbook and checks that the saved package
 * holds them below the old rows, while parts that needn't change stay byte for byte the same. A
 * typical test makes a template in a temporary folder, with libxlsxwriter or from raw XML parts,
 * then calls open_template, append_row and save in that order. The result is read back as zip
 * entries and XML by the helpers here, and by openpyxl as an independent reader. Other tests use a
 * damaged template or an impossible target and expect InputError from opening or OutputError from
 * saving.
 */
#include "printmerge/print_merge_workbook.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "platform/output_error.h"
#include "tests/printmerge/print_test_helpers.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;
using test::PackageEntry;

constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A template as a spreadsheet library writes one: shared strings for the
// headings in row 1, a merged range in row 2, column widths, a second sheet.
void write_library_template(const fs::path& path) {
    // libxlsxwriter counts rows and columns from 0, so row 0 here is row 1 in the file, and the
    // merge below covers A2:F2. The sheet added first becomes xl/worksheets/sheet1.xml, the one
    // that receives the rows.
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Print");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (int col = 0; col < print_row_slots; ++col) {
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(col), ("Kop " + std::to_string(col + 1)).c_str(), bold);
    }
    worksheet_merge_range(ws, 1, 0, 1, 5, "Samengevoegd", bold);
    worksheet_set_column(ws, 0, print_row_slots - 1, 16, nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notities");
    worksheet_write_string(notes, 0, 0, "Kop 1", nullptr);
    worksheet_write_number(notes, 1, 0, 42, nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, so none of the
    // pointers may be used after this. When this fails during SetUp, GoogleTest doesn't run the
    // test body.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// The rows of a sheet part by their r, each cell as "t=.. s=..|value".
struct SheetView {
    std::string dimension;
    std::vector<std::string> row_numbers;
    std::map<std::string, std::string> cells;  // by reference
    std::vector<std::string> other_children;   // printed XML of everything but sheetData and dimension
    // Holds all rows of the sheet, appended ones included, so a comparison with the template runs
    // over the number of old rows only.
    std::vector<std::string> template_rows;    // printed XML of each row
};

// Drops the prefix, so x:row and row both give row. Text nodes have no name and give an empty
// string.
std::string local_name(const pugi::xml_node& node) {
    const std::string name = node.name();
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Returns the first child with that local name, or a null node. pugixml answers questions about
// the attributes or text of a null node with empty strings, so callers can go on without a test.
pugi::xml_node child_by_local(const pugi::xml_node& node, const std::string& local) {
    for (const auto child : node.children())
        if (local_name(child) == local) return child;
    return {};
}

SheetView view_sheet(const std::string& xml) {
    pugi::xml_document doc;
    // parse_default drops text that is only whitespace; parse_ws_pcdata keeps it, so the
    // whitespace between elements takes part in the comparison of the old and the new sheet.
    const auto parsed = doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    EXPECT_TRUE(parsed) << parsed.description();
    SheetView view;
    const pugi::xml_node root = doc.document_element();
    for (const auto child : root.children()) {
        const std::string local = local_name(child);
        if (local == "dimension") {
            view.dimension = child.attribute("ref").value();
        } else if (local == "sheetData") {
            // Whitespace between rows is a child too and adds an empty number, as does a row
            // without r. In a sheet with line breaks row_numbers is therefore longer than the
            // number of rows, and the layout test looks at its last two entries only.
            for (const auto row : child.children()) {
                view.row_numbers.push_back(row.attribute("r").value());
                std::ostringstream printed;
                row.print(printed, "", pugi::format_raw);
                view.template_rows.push_back(printed.str());
                for (const auto c : row.children()) {
                    // Missing attributes show up as empty values: a plain number reads "t=
                    // s=|9000", an inline text "t=inlineStr s=|...". An expected cell thus also
                    // states that it has no type or style.
                    std::string text = std::string("t=") + c.attribute("t").value() + " s=" + c.attribute("s").value() + "|";
                    if (const auto v = child_by_local(c, "v")) text += v.text().get();
                    if (const auto is = child_by_local(c, "is")) text += child_by_local(is, "t").text().get();
                    view.cells[c.attribute("r").value()] = text;
                }
            }
        } else {
            std::ostringstream printed;
            child.print(printed, "", pugi::format_raw);
            view.other_children.push_back(printed.str());
        }
    }
    return view;
}

// Every entry but the changed ones keeps its content and its stored bytes.
void expect_unchanged_except(const std::vector<PackageEntry>& before, const std::vector<PackageEntry>& after,
                             const std::set<std::string>& changed) {
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name) << "entry order";
        // For a changed entry only the name and its place are checked. That it did change isn't
        // required here; the tests look at its content themselves.
        if (changed.count(before[i].name) != 0) continue;
        EXPECT_EQ(after[i].content, before[i].content) << before[i].name;
        // Equal content could still have been compressed again; equal stored bytes and an equal
        // method show that the entry was copied as it was.
        EXPECT_EQ(after[i].raw, before[i].raw) << before[i].name << " not copied as stored";
        EXPECT_EQ(after[i].method, before[i].method) << before[i].name;
    }
}

std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// openpyxl's repr of the 34 cells of a row; `cells` maps 1-based columns to
// the repr expected there, every other cell is None.
std::string openpyxl_row(const std::map<int, std::string>& cells) {
    // Builds what openpyxl_repr_script prints for a row: 34 values with tabs between them and a
    // line break at the end. {{7, "3"}} gives None six times, then 3, then None 27 times.
    std::string line;
    for (int col = 1; col <= print_row_slots; ++col) {
        if (col > 1) line += '\t';
        const auto found = cells.find(col);
        line += found == cells.end() ? "None" : found->second;
    }
    return line + "\n";
}

// The script counts to 34 by itself, so a change of print_row_slots has to be made there too. repr
// keeps the kinds apart: 9000 is an integer, 1500.0 a real and 'Kop 1' a text.
constexpr const char* openpyxl_repr_script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for r in sys.argv[2:]:
    print("\t".join(repr(ws.cell(row=int(r), column=c).value) for c in range(1, 35)))
)";

Lijn row_of_every_kind() {
    Lijn lijn;
    lijn[0] = CellValue::text("Firma & Co <nv>");
    lijn[2] = CellValue::integer(9000);
    lijn[5] = CellValue::integer(17);
    lijn[6] = CellValue::integer(1);
    lijn[10] = CellValue::text("  spaties\nen regel");
    lijn[20] = CellValue::real(12.5);
    lijn[21] = CellValue::real(1500.0);
    lijn[29] = CellValue::boolean(true);
    return lijn;
}

// Leaves all but two slots empty, and those must give no cells at all. The euro sign takes more
// than one byte in UTF-8, and volgnr in slot 6, column G, tells the rows apart.
Lijn sparse_row(std::int64_t volgnr) {
    Lijn lijn;
    lijn[0] = CellValue::text("Gemeente Sint-Niklaas €");
    lijn[6] = CellValue::integer(volgnr);
    return lijn;
}

class PrintMergeFromLibraryTemplate : public ::testing::Test {
protected:
    void SetUp() override { write_library_template(template_path); }

    // Declared first because the two paths below are built from it, and members are initialised in
    // the order of declaration.
    test::TempFolder folder;
    const fs::path template_path = folder / "28150_GEN_PRINT.xlsx";
    const fs::path target = folder / "fiches_GEN_PRINT.xlsx";
};

TEST_F(PrintMergeFromLibraryTemplate, RowsBelowTheTemplateAndEveryOtherPartUnchanged) {
    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    workbook.append_row(row_of_every_kind());
    workbook.append_row(sparse_row(2));
    workbook.append_row(sparse_row(3));
    EXPECT_EQ(workbook.appended_rows(), 3);
    test::write_file(target, "een vorige uitvoer");
    workbook.save(target);

    const auto before = test::read_package(template_path);
    const auto after = test::read_package(target);
    const std::string sheet = "xl/worksheets/sheet1.xml";
    expect_unchanged_except(before, after, {sheet});

    const SheetView old_view = view_sheet(test::entry_named(before, sheet).content);
    const SheetView new_view = view_sheet(test::entry_named(after, sheet).content);
    EXPECT_EQ(new_view.other_children, old_view.other_children);  // cols, mergeCells, pageMargins...
    // Two template rows plus three new ones end at row 5, and the headings already reach column
    // 34, which is AH (26 + 8).
    EXPECT_EQ(new_view.dimension, "A1:AH5");
    ASSERT_EQ(old_view.row_numbers, (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(new_view.row_numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (std::size_t i = 0; i < old_view.template_rows.size(); ++i) {
        EXPECT_EQ(new_view.template_rows[i], old_view.template_rows[i]);
    }
    const std::map<std::string, std::string> row3{
        {"A3", "t=inlineStr s=|Firma & Co <nv>"}, {"C3", "t= s=|9000"},   {"F3", "t= s=|17"},
        {"G3", "t= s=|1"},   {"K3", "t=inlineStr s=|  spaties\nen regel"},
        {"U3", "t= s=|12.5"}, {"V3", "t= s=|1500.0"}, {"AD3", "t=b s=|1"},
    };
    for (const auto& [ref, cell] : row3) EXPECT_EQ(new_view.cells.at(ref), cell) << ref;
    EXPECT_EQ(new_view.cells.at("A5"), "t=inlineStr s=|Gemeente Sint-Niklaas €");
    EXPECT_EQ(new_view.cells.at("G5"), "t= s=|3");
    EXPECT_EQ(new_view.cells.count("B5"), 0u) << "an empty slot gives no cell";

    // An independent reader sees the template's rows and the new ones.
    const std::string seen = test::run_python(openpyxl_repr_script, {target.string(), "1", "2", "3", "5", "6"});
    std::map<int, std::string> headings;
    for (int col = 1; col <= print_row_slots; ++col) headings[col] = "'Kop " + std::to_string(col) + "'";
    EXPECT_EQ(seen, openpyxl_row(headings) + openpyxl_row({{1, "'Samengevoegd'"}}) +
                        openpyxl_row({{1, "'Firma & Co <nv>'"},
                                      {3, "9000"},
                                      {6, "17"},
                                      {7, "1"},
                                      {11, "'  spaties\\nen regel'"},
                                      {21, "12.5"},
                                      {22, "1500.0"},
                                      {30, "True"}}) +
                        openpyxl_row({{1, "'Gemeente Sint-Niklaas €'"}, {7, "3"}}) + openpyxl_row({}));
}

TEST_F(PrintMergeFromLibraryTemplate, ADateAddsOneDateStyleAndTouchesNothingElse) {
    const fs::path without_date = folder / "zonder.xlsx";
    {
        PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
        workbook.append_row(sparse_row(1));
        workbook.save(without_date);
    }
    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    Lijn with_date = sparse_row(1);
    with_date[17] = CellValue::date_time({2023, 3, 7});
    workbook.append_row(with_date);
    workbook.save(target);

    const auto before = test::read_package(template_path);
    expect_unchanged_except(before, test::read_package(without_date), {"xl/worksheets/sheet1.xml"});
    const auto after = test::read_package(target);
    expect_unchanged_except(before, after, {"xl/worksheets/sheet1.xml", "xl/styles.xml"});

    pugi::xml_document old_styles;
    pugi::xml_document new_styles;
    ASSERT_TRUE(old_styles.load_string(test::entry_named(before, "xl/styles.xml").content.c_str()));
    ASSERT_TRUE(new_styles.load_string(test::entry_named(after, "xl/styles.xml").content.c_str()));
    const auto old_xfs = old_styles.document_element().child("cellXfs");
    const auto new_xfs = new_styles.document_element().child("cellXfs");
    const int old_count = static_cast<int>(std::distance(old_xfs.children("xf").begin(), old_xfs.children("xf").end()));
    const int new_count = static_cast<int>(std::distance(new_xfs.children("xf").begin(), new_xfs.children("xf").end()));
    EXPECT_EQ(new_count, old_count + 1);
    EXPECT_EQ(new_xfs.attribute("count").as_int(), old_count + 1);
    // Number format 14 is a built-in date format, so it needs no definition of its own in the
    // styles. The new xf goes last, which keeps the indexes that existing cells use valid.
    EXPECT_EQ(new_xfs.last_child().attribute("numFmtId").as_int(), 14);

    const SheetView view = view_sheet(test::entry_named(after, "xl/worksheets/sheet1.xml").content);
    // Indexes start at 0, so the new last xf has the old count as its index. 44992 is the serial
    // number of 7 March 2023 in the 1900 date system, and slot 17 is column R.
    EXPECT_EQ(view.cells.at("R3"), "t= s=" + std::to_string(old_count) + "|44992");

    const std::string seen = test::run_python(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
c = ws.cell(row=3, column=18)
print(repr(c.value), c.is_date)
)",
                                              {target.string()});
    EXPECT_EQ(seen, "datetime.datetime(2023, 3, 7, 0, 0) True\n");
}

TEST_F(PrintMergeFromLibraryTemplate, ThousandsOfRowsStayInOrder) {
    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    constexpr int rows = 4000;  // several flushes into the deflate stream
    for (int i = 1; i <= rows; ++i) {
        Lijn lijn = row_of_every_kind();
        lijn[6] = CellValue::integer(i);
        workbook.append_row(lijn);
    }
    workbook.save(target);
    const SheetView view = view_sheet(test::entry_named(test::read_package(target), "xl/worksheets/sheet1.xml").content);
    // 4000 new rows below 2 old ones: row 4002 is the last, and its G holds 4000.
    ASSERT_EQ(view.row_numbers.size(), static_cast<std::size_t>(rows + 2));
    for (int i = 0; i < rows + 2; ++i) ASSERT_EQ(view.row_numbers[static_cast<std::size_t>(i)], std::to_string(i + 1));
    EXPECT_EQ(view.cells.at("G" + std::to_string(rows + 2)), "t= s=|" + std::to_string(rows));
    EXPECT_EQ(view.dimension, "A1:AH" + std::to_string(rows + 2));
    const std::string seen = test::run_python(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws.max_row, ws.cell(row=ws.max_row, column=7).value)
)",
                                              {target.string()});
    EXPECT_EQ(seen, std::to_string(rows + 2) + " " + std::to_string(rows) + "\n");
}

// Makes writes past `bytes` fail with EFBIG, as on a full disk; root
// ignores folder permissions but not this limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limit is read first, both to restore it later and to keep its hard limit. Only
        // rlim_cur is lowered, so the process may raise it again without special rights.
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process at the first write past the limit. When it's
        // ignored, the write fails with an error that save can report.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit goes first: with the old signal handler back and the low limit still in force,
        // a write could end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(PrintMergeFromLibraryTemplate, FailedSaveLeavesTargetAndFolderAsTheyWere) {
    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    for (int i = 1; i <= 50; ++i) workbook.append_row(row_of_every_kind());

    const fs::path directory_target = folder / "map.xlsx";
    fs::create_directory(directory_target);
    test::write_file(directory_target / "binnenin.txt", "x");
    const fs::path missing_folder_target = folder / "bestaat-niet" / "uit.xlsx";
    test::write_file(target, "vorige uitvoer");

    const struct {
        const char* name;
        fs::path target;
        bool full_disk;
    } cases[] = {
        {"target is a folder", directory_target, false},
        {"folder missing", missing_folder_target, false},
        {"disk full while writing", target, true},
    };
    const auto listing = folder_listing(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Lives inside the try block, so the exception destroys it before the catch runs, and
            // the listing and reading of files happen under the normal limit again. The limit
            // holds for the whole process, not just for the workbook.
            std::optional<FileSizeLimit> limit;
            if (c.full_disk) limit.emplace(1024);
            workbook.save(c.target);
            ADD_FAILURE() << "no OutputError";
        } catch (const OutputError& e) {
            EXPECT_EQ(e.path(), c.target);
        }
        EXPECT_EQ(folder_listing(folder.path()), listing) << "a temporary file was left";
    }
    EXPECT_EQ(test::read_file(target), "vorige uitvoer");
    EXPECT_EQ(folder_listing(directory_target), std::set<std::string>{"binnenin.txt"});

    // The workbook is still whole: a save that can succeed still does.
    workbook.save(target);
    // The three failed saves haven't used up or doubled the rows: 2 template rows and 50 new ones
    // make 52.
    EXPECT_EQ(view_sheet(test::entry_named(test::read_package(target), "xl/worksheets/sheet1.xml").content).row_numbers.size(),
              52u);
}

// --- templates written by other programs --------------------------------

struct LayoutCase {
    // Becomes part of the test name, which GoogleTest accepts only with letters, digits and
    // underscores.
    const char* name;
    std::vector<test::RawPart> parts;
    std::string sheet_part;         // the first sheet's part
    int first_row;                  // where the first appended row lands
    std::string dimension;          // after two rows; empty when the sheet has none
    int date_style;                 // index the date cells must use
    bool date1904;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Replaces the text of the named part in its place, or adds the part at the end. It works on its
// own copy, so the caller's list changes only when the result is assigned to it.
std::vector<test::RawPart> with_part(std::vector<test::RawPart> parts, const std::string& name, std::string text) {
    for (auto& [n, t] : parts) {
        if (n == name) {
            t = std::move(text);
            return parts;
        }
    }
    parts.emplace_back(name, std::move(text));
    return parts;
}

// A small workbook with one row on each of its two sheets, of which the cases replace single
// parts. general_sheet_data is the content of the first sheet, so a test that needs other rows
// there sets that member.
test::RawWorkbook base_workbook(bool date1904 = false) {
    test::RawWorkbook wb;
    wb.general_sheet_data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Kop</t></is></c></row>)";
    wb.line_sheet_data = R"(<row r="1"><c r="A1"><v>5</v></c></row>)";
    wb.styles = test::raw_styles({}, {0});
    wb.date1904 = date1904;
    return wb;
}

std::vector<LayoutCase> layout_cases() {
    std::vector<LayoutCase> cases;

    // Prefixed elements, an absolute target, the first sheet not named
    // sheet1.xml, and an empty <sheetData/>.
    {
        test::RawWorkbook wb = base_workbook();
        // The sheet with rId2 is listed first, so the first sheet has to be found by the order in
        // the workbook and its relationship, not by part name or sheetId. The new rows must go to
        // sheet2.xml.
        wb.workbook_xml = std::string(R"(<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x=")") + main_ns +
                          R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                          R"(<x:sheets><x:sheet name="Data" sheetId="2" r:id="rId2"/>)"
                          R"(<x:sheet name="Andere" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>)";
        auto parts = test::raw_xlsx_parts(wb);
        parts = with_part(parts, "_rels/.rels",
                          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/></Relationships>)");
        // The self-closing x:sheetData has to be opened to take rows, which then start at row 1.
        // The template has no dimension and none is added, hence the empty text expected for it.
        parts = with_part(parts, "xl/worksheets/sheet2.xml",
                          std::string(R"(<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x=")") + main_ns +
                              R"("><x:sheetData/><x:pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></x:worksheet>)");
        cases.push_back({"PrefixedSelfClosingAndNotSheet1", parts, "xl/worksheets/sheet2.xml", 1, "", 1, false});
    }
    // Rows without r, a formatting-only row below them, a dimension that
    // claims less, merged cells after sheetData, and the 1904 date system.
    {
        const test::RawWorkbook wb = base_workbook(true);
        auto parts = test::raw_xlsx_parts(wb);
        // The row without r counts as row 2, right after row 1. Row 6 holds no cells but still
        // takes its place, so the new rows land on 7 and 8 and the dimension grows from A1:B2 to
        // A1:AH8.
        parts = with_part(parts, "xl/worksheets/sheet1.xml",
                          std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                      "\n<worksheet xmlns=\"") +
                              main_ns +
                              "\">\n  <dimension ref=\"A1:B2\"/>\n  <sheetData>\n"
                              R"(    <row r="1"><c r="A1" t="inlineStr"><is><t>Kop</t></is></c></row>)"
                              "\n"
                              R"(    <row><c r="A2"><v>1</v></c></row>)"
                              "\n"
                              R"(    <row r="6" ht="20" customHeight="1"/>)"
                              "\n  </sheetData>\n"
                              R"(  <mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>)"
                              "\n</worksheet>\n");
        cases.push_back({"RowsWithoutNumbersAnd1904", parts, "xl/worksheets/sheet1.xml", 7, "A1:AH8", 1, true});
    }
    return cases;
}

class PrintMergeLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PrintMergeLayouts, RowsGoBelowTheLastRowWithTheSheetsOwnPrefix) {
    const LayoutCase& c = GetParam();
    test::TempFolder folder;
    const fs::path template_path = folder / "28150_GEN_PRINT.xlsx";
    const fs::path target = folder / "uit_GEN_PRINT.xlsx";
    test::write_zip(template_path, c.parts);

    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    Lijn first = sparse_row(1);
    first[17] = CellValue::date_time({2023, 3, 7});
    workbook.append_row(first);
    workbook.append_row(sparse_row(2));
    workbook.save(target);

    const auto before = test::read_package(template_path);
    const auto after = test::read_package(target);
    expect_unchanged_except(before, after, {c.sheet_part, "xl/styles.xml"});

    const std::string sheet_xml = test::entry_named(after, c.sheet_part).content;
    const SheetView view = view_sheet(sheet_xml);
    const std::string r1 = std::to_string(c.first_row);
    const std::string r2 = std::to_string(c.first_row + 1);
    ASSERT_GE(view.row_numbers.size(), 2u);
    EXPECT_EQ(view.row_numbers[view.row_numbers.size() - 2], r1);
    EXPECT_EQ(view.row_numbers.back(), r2);
    EXPECT_EQ(view.dimension, c.dimension);
    // The 1904 system starts 1462 days later, so the same day is 44992 - 1462 = 43530. openpyxl
    // must read both back as 7 March 2023.
    const std::string serial = c.date1904 ? "43530" : "44992";
    EXPECT_EQ(view.cells.at("R" + r1), "t= s=" + std::to_string(c.date_style) + "|" + serial);
    EXPECT_EQ(view.cells.at("G" + r2), "t= s=|2");
    // Whatever prefix the template uses, the rows use the same.
    const SheetView old_view = view_sheet(test::entry_named(before, c.sheet_part).content);
    EXPECT_EQ(view.other_children, old_view.other_children);
    const bool prefixed = sheet_xml.find("<x:sheetData>") != std::string::npos;
    // "<row" isn't contained in "<x:row", so a single row with the wrong prefix is found in either
    // kind of sheet.
    EXPECT_EQ(sheet_xml.find(prefixed ? "<row" : "<x:row"), std::string::npos);

    const std::string seen = test::run_python(openpyxl_repr_script, {target.string(), r1, r2});
    EXPECT_EQ(seen, openpyxl_row({{1, "'Gemeente Sint-Niklaas €'"},
                                  {7, "1"},
                                  {18, "datetime.datetime(2023, 3, 7, 0, 0)"}}) +
                        openpyxl_row({{1, "'Gemeente Sint-Niklaas €'"}, {7, "2"}}));
}

INSTANTIATE_TEST_SUITE_P(Templates, PrintMergeLayouts, ::testing::ValuesIn(layout_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --- templates that cannot be used ----------------------------------------

// Where the stored bytes of entry `name` begin in a zip file.
std::size_t entry_data_offset(const std::string& zip_bytes, const std::string& name) {
    // A local header is 30 fixed bytes followed by the name, so it begins 30 bytes before the
    // first place where the name appears.
    const std::size_t name_at = zip_bytes.find(name);  // the local header comes first
    const std::size_t header = name_at - 30;
    // Reads two bytes, low byte first, as zip stores them. The cast to unsigned char keeps bytes
    // from 0x80 on from turning negative where char is signed.
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip_bytes[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip_bytes[at + 1])) << 8;
    };
    // The length of the name stands at offset 26 of the header and that of the extra field at 28;
    // the data begin after both.
    return header + 30 + u16(header + 26) + u16(header + 28);
}

TEST(PrintMergeTemplate, UnusableTemplatesAreRefusedNamingTheFile) {
    test::TempFolder folder;
    const fs::path good = folder / "goed.xlsx";
    write_library_template(good);
    const std::string good_bytes = test::read_file(good);
    const auto parts = test::raw_xlsx_parts(base_workbook());
    const std::string sheet_head = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)");

    std::string corrupted = good_bytes;
    // Flips four bits inside the compressed data and leaves the zip directory alone, so the damage
    // shows only when the entry itself is unpacked.
    corrupted[entry_data_offset(corrupted, "xl/worksheets/sheet1.xml") + 40] ^= 0x55;

    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"missing", [](const fs::path&) {}},
        {"not a zip", [](const fs::path& p) { test::write_file(p, "dit is geen werkmap"); }},
        {"truncated", [&](const fs::path& p) { test::write_file(p, good_bytes.substr(0, good_bytes.size() / 2)); }},
        {"damaged entry", [&](const fs::path& p) { test::write_file(p, corrupted); }},
        {"no workbook", [](const fs::path& p) { test::write_zip(p, {{"[Content_Types].xml", "<Types/>"}}); }},
        {"first sheet part missing",
         [&](const fs::path& p) {
             auto without = parts;
             std::erase_if(without, [](const auto& part) { return part.first == "xl/worksheets/sheet1.xml"; });
             test::write_zip(p, without);
         }},
        {"doctype",
         [&](const fs::path& p) {
             // Well-formed XML, refused all the same for its document type declaration. The entity
             // isn't even used in the sheet.
             test::write_zip(p, with_part(parts, "xl/worksheets/sheet1.xml",
                                          sheet_head + R"(<!DOCTYPE worksheet [<!ENTITY a "aaaa">]><worksheet xmlns=")" +
                                              main_ns + R"("><sheetData/></worksheet>)"));
         }},
        {"not UTF-8",
         [&](const fs::path& p) {
             test::write_zip(p, with_part(parts, "xl/worksheets/sheet1.xml",
                                          std::string(R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet xmlns=")") +
                                              main_ns + R"("><sheetData/></worksheet>)"));
         }},
        {"chart sheet first",
         [&](const fs::path& p) {
             test::write_zip(p, with_part(parts, "xl/worksheets/sheet1.xml",
                                          sheet_head + "<chartsheet xmlns=\"" + main_ns + "\"/>"));
         }},
        {"no sheetData",
         [&](const fs::path& p) {
             test::write_zip(p, with_part(parts, "xl/worksheets/sheet1.xml",
                                          sheet_head + "<worksheet xmlns=\"" + main_ns + "\"/>"));
         }},
        {"no content types",  // no program opens the copy
         [&](const fs::path& p) {
             auto without = parts;
             std::erase_if(without, [](const auto& part) { return part.first == "[Content_Types].xml"; });
             test::write_zip(p, without);
         }},
        {"first sheet again in capitals",  // the rows would go into the one no program shows
         [&](const fs::path& p) {
             auto with_twin = parts;
             // Part names in a package are compared without regard to case, so the two names mean
             // one part.
             with_twin.emplace_back("XL/WORKSHEETS/SHEET1.XML", sheet_head + "<worksheet xmlns=\"" + main_ns +
                                                                     "\"><sheetData/></worksheet>");
             test::write_zip(p, with_twin);
         }},
        {"first sheet twice under one name",
         [&](const fs::path& p) {
             auto with_twin = parts;
             with_twin.emplace_back("xl/worksheets/sheetQ.xml", sheet_head + "<worksheet xmlns=\"" + main_ns +
                                                                     "\"><sheetData/></worksheet>");
             std::string zip_bytes;
             {
                 test::TempFolder scratch;
                 test::write_zip(scratch / "t.zip", with_twin);
                 zip_bytes = test::read_file(scratch / "t.zip");
             }
             // The name stands in the local header and again in the central directory, so each
             // occurrence is replaced. Both names have 10 characters, which keeps offsets and
             // lengths right, and the checksums don't cover names.
             for (std::size_t at = zip_bytes.find("sheetQ.xml"); at != std::string::npos;
                  at = zip_bytes.find("sheetQ.xml", at + 1))
                 zip_bytes.replace(at, 10, "sheet1.xml");
             test::write_file(p, zip_bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / (std::string(c.name) + ".xlsx");
        c.make(path);
        try {
            PrintMergeWorkbook::open_template(path);
            ADD_FAILURE() << "no InputError";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST(PrintMergeTemplate, RowsPastTheLastSheetRowFailTheSave) {
    test::TempFolder folder;
    const fs::path template_path = folder / "28150_GEN_PRINT.xlsx";
    test::RawWorkbook wb = base_workbook();
    // A sheet ends at row 1048576, so one appended row still fits below this one, and a second
    // would be row 1048577.
    wb.general_sheet_data = R"(<row r="1048575"><c r="A1048575"><v>1</v></c></row>)";
    test::write_raw_xlsx(template_path, wb);
    PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(template_path);
    workbook.append_row(sparse_row(1));  // row 1048576, the last a sheet has
    workbook.save(folder / "past.xlsx");
    // A workbook can be extended after a save, and appending past the last row doesn't fail by
    // itself. The limit shows in save, which must leave no file behind.
    workbook.append_row(sparse_row(2));
    EXPECT_THROW(workbook.save(folder / "over.xlsx"), OutputError);
    EXPECT_FALSE(fs::exists(folder / "over.xlsx"));
}

}  // namespace
}  // namespace fiche
