// Writes the starting corpus of the fuzz targets into a folder:
//   reader-*  workbooks for fuzz_input_workbook,
//   print-*   print-merge templates for fuzz_print_template.
// Most entries are "=== part" texts (see fuzz_package.h) so that mutations
// reach the XML; a few are real .xlsx files as a spreadsheet library writes
// them, so that the zip layer is fuzzed too.
//
//   make_corpus OUTPUT_FOLDER

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "fuzz/fuzz_package.h"
#include "templates/templates.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"

namespace {

namespace fs = std::filesystem;
using fiche::test::RawWorkbook;

// Column C of the first sheet, with the general data a declarant fills in.
const char* const general_sheet =
    R"(<row r="3"><c r="C3"><v>2023</v></c></row>)"
    R"(<row r="4"><c r="C4" t="inlineStr"><is><t>BELCOTST</t></is></c></row>)"
    R"(<row r="5"><c r="C5"><v>1</v></c></row>)"
    R"(<row r="9"><c r="C9" t="s"><v>0</v></c></row>)"
    R"(<row r="14"><c r="C14" t="str"><v>0123456749</v></c></row>)"
    R"(<row r="21"><c r="C21"/></row>)"
    R"(<row r="25"><c r="C25"><v>7</v></c></row>)";

std::vector<std::pair<std::string, RawWorkbook>> reader_workbooks() {
    std::vector<std::pair<std::string, RawWorkbook>> out;

    RawWorkbook typed;
    typed.general_sheet_data = general_sheet;
    typed.line_sheet_data =
        R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)"
        R"(<row r="5" spans="1:24"><c r="A5" t="str"><v>80030512345</v></c><c r="C5"><v>1</v></c>)"
        R"(<c r="D5" t="s"><v>2</v></c><c r="K5" s="1"><v>29285</v></c><c r="N5"><v>1250.5</v></c>)"
        R"(<c r="O5"><v>1E3</v></c><c r="W5" t="b"><v>0</v></c><c r="X5" t="inlineStr"><is><r><t>a_x000D_b</t></r><rPh><t>x</t></rPh></is></c>)"
        R"(<c r="Z5"><v>9</v></c></row>)"
        R"(<row r="7"><c r="B7" t="e"><v>#N/A</v></c><c r="K7" t="d"><v>1980-03-05T10:20:30.5</v></c></row>)"
        R"(<row><c><v>-3</v></c><c s="2"><v>0.5</v></c></row>)";
    typed.shared_strings = fiche::test::raw_shared_strings({"Sportclub & co", "Kop", "J\xC3\xA9r\xC3\xB4me"});
    typed.styles = fiche::test::raw_styles({{164, "dd/mm/yyyy"}, {165, "[h]:mm"}}, {0, 164, 165});
    out.emplace_back("reader-typed", typed);

    RawWorkbook prefixed;
    prefixed.general_sheet_data = general_sheet;
    prefixed.line_sheet_data = R"(<x:row r="6"><x:c r="D6" t="inlineStr"><x:is><x:t>Naam</x:t></x:is></x:c></x:row>)";
    prefixed.shared_strings = fiche::test::raw_shared_strings({"Naam"});
    prefixed.date1904 = true;
    out.emplace_back("reader-prefixed-1904", prefixed);

    RawWorkbook empty_lines;
    empty_lines.general_sheet_data = general_sheet;
    empty_lines.shared_strings = fiche::test::raw_shared_strings({"Naam"});
    empty_lines.line_sheet_data = R"(<row r="4"/><row r="9" s="3" customFormat="1"/><row r="12"><c r="E12"><v>1</v></c></row>)";
    out.emplace_back("reader-gaps", empty_lines);
    return out;
}

void write_text(const fs::path& path, const std::string& text) {
    fiche::test::write_file(path, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "gebruik: make_corpus MAP\n";
        return 64;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);

    for (const auto& [name, workbook] : reader_workbooks()) {
        write_text(folder / (name + ".txt"), fiche::fuzz::join_parts(fiche::test::raw_xlsx_parts(workbook)));
        fiche::test::write_raw_xlsx(folder / (name + ".xlsx"), workbook);
    }

    fiche::GeneralData general = fiche::test::valid_general_data();
    std::vector<fiche::Line> lines(3, fiche::test::valid_natural_person_line());
    lines[1][fiche::pos_f2013_naam] = fiche::CellValue::text("<Jansen> & \"zonen\"");
    fiche::test::write_input_workbook(folder / "reader-libxlsxwriter.xlsx", general, lines);

    fiche::write_print_template(folder / "print-shipped.xlsx");
    fiche::test::write_minimal_print_template(folder / "print-minimal.xlsx");

    // The print templates as part texts too: a one-sheet workbook with a
    // heading row, with and without a styles part.
    RawWorkbook print;
    print.general_sheet_data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>naam</t></is></c></row>)";
    print.line_sheet_data = "";
    print.styles = fiche::test::raw_styles({}, {0});
    write_text(folder / "print-parts.txt", fiche::fuzz::join_parts(fiche::test::raw_xlsx_parts(print)));
    print.styles.reset();
    write_text(folder / "print-parts-nostyles.txt", fiche::fuzz::join_parts(fiche::test::raw_xlsx_parts(print)));
    return 0;
}
