/*
 * Supplies ready-made general data and a ready-made line, and stores such values as real .xlsx
 * files through libxlsxwriter. A test takes the valid values, changes what it needs and passes
 * them to write_input_workbook, which sends each cell through write_value. Library errors from the
 * cell writes and from closing become exceptions, so a broken fixture stops the test at its
 * source.
 */
#include "tests/support/workbook_builder.h"

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>

namespace fiche::test {
namespace {

void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

// Picks the libxlsxwriter call by the kind of the value. Only dates get a format: they are stored
// as serial numbers, and without a date format a reader would see a plain number.
void write_value(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const CellValue& value, lxw_format* date_format) {
    switch (value.kind()) {
        // Nothing is written, so the cell is absent from the sheet rather than present and blank.
        case CellValue::Kind::Empty: return;
        case CellValue::Kind::Integer:
            // Stored as a double, which is exact for whole numbers up to 2^53.
            check(worksheet_write_number(sheet, row, col, static_cast<double>(value.as_integer()), nullptr), "number");
            return;
        case CellValue::Kind::Real: check(worksheet_write_number(sheet, row, col, value.as_real(), nullptr), "number"); return;
        case CellValue::Kind::Text:
            check(worksheet_write_string(sheet, row, col, value.as_text().c_str(), nullptr), "string");
            return;
        case CellValue::Kind::Boolean: check(worksheet_write_boolean(sheet, row, col, value.as_boolean(), nullptr), "bool"); return;
        case CellValue::Kind::DateTime: {
            const DateTime& d = value.as_date_time();
            // libxlsxwriter takes seconds with a fraction: 30 s and 500000 microseconds become
            // 30.5.
            lxw_datetime dt{d.year, d.month, d.day, d.hour, d.minute, d.second + d.microsecond / 1e6};
            check(worksheet_write_datetime(sheet, row, col, &dt, date_format), "datetime");
            return;
        }
    }
}

}  // namespace

GeneralData valid_general_data() {
    GeneralData g;
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0010_bestandtype = CellValue::text("BELCOTST");
    g.v0012_sequentieelnr = CellValue::integer(1);
    g.v0014_naam = CellValue::text("Voorbeeld & Zonen BV");
    g.v0015_adres = CellValue::text("Kerkstraat 1");
    g.v0016_postcode = CellValue::integer(1000);
    g.v0017_gemeente = CellValue::text("Brussel");
    g.v0018_telefoonnummer = CellValue::text("021234567");
    // The last two digits are check digits: 01234567 leaves 48 when divided by 97, and 97 - 48 =
    // 49. Text keeps the leading zero, which a number would drop.
    g.v0024_nationaalnr = CellValue::text("0123456749");
    g.v0021_contactpersoon = CellValue::text("Jan Peeters");
    g.v0023_emailadres = CellValue::text("jan.peeters@voorbeeld.be");
    g.a1007_division = CellValue::integer(1);
    return g;
}

Line valid_natural_person_line() {
    Line line;
    // 850101123 leaves 10 when divided by 97, and 97 - 10 = 87, the last two digits.
    line[pos_f2011_nationaalnr] = CellValue::text("85010112387");
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2013_naam] = CellValue::text("Janssens");
    line[pos_f2114_voornamen] = CellValue::text("Marie");
    line[pos_f2015_adres] = CellValue::text("Stationsstraat 12");
    line[pos_f2016_postcodebelgisch] = CellValue::integer(9000);
    line[pos_f2017_gemeente] = CellValue::text("Gent");
    line[pos_f2018_landwoonplaats] = CellValue::integer(150);
    line[pos_f50_2061_erelonenofvacatie] = CellValue::real(1250.5);
    // The total equals the single amount above, so the line adds up.
    line[pos_f50_2064_totaal] = CellValue::real(1250.5);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(1250.5);
    return line;
}

void write_input_workbook(const std::filesystem::path& path, const GeneralData& general,
                          const std::vector<Line>& lines) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) throw std::runtime_error("cannot create " + path.string());
    lxw_format* date_format = workbook_add_format(workbook);
    format_set_num_format(date_format, "dd/mm/yyyy");
    // Sheets are stored in the order they are added, so the general sheet has to come before the
    // line sheet.
    lxw_worksheet* algemeen = workbook_add_worksheet(workbook, "Algemeen");
    lxw_worksheet* fiches = workbook_add_worksheet(workbook, "Fiche28150");

    // Rows are numbered as a spreadsheet shows them, from 1. The loop below subtracts 1 for the
    // library's zero-based index, and column index 2 is C: row 3 becomes index 2, cell C3.
    const std::pair<int, const CellValue*> cells[] = {
        {3, &general.v0002_inkomstenjaar},  {4, &general.v0010_bestandtype},    {5, &general.v0012_sequentieelnr},
        {9, &general.v0014_naam},           {10, &general.v0015_adres},         {11, &general.v0016_postcode},
        {12, &general.v0017_gemeente},      {13, &general.v0018_telefoonnummer}, {14, &general.v0024_nationaalnr},
        {19, &general.v0021_contactpersoon}, {20, &general.v0023_emailadres},   {21, &general.v0030_nationaalnummer},
        {25, &general.a1007_division},      {27, &general.contact_taal},       {28, &general.contact_voornaam},
        {29, &general.contact_familienaam},
    };
    for (const auto& [row, value] : cells) write_value(algemeen, static_cast<lxw_row_t>(row - 1), 2, *value, date_format);

    check(worksheet_write_string(fiches, 0, 0, "Fiche 281.50", nullptr), "heading");
    check(worksheet_write_string(fiches, 3, 0, "2011 Nationaal nr", nullptr), "heading");
    // Index 4 is row 5, so lines[0] lands in row 5 and lines[2] in row 7. An entirely empty line
    // writes no cell but still uses up its row.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int col = 0; col < line_columns_read; ++col)
            write_value(fiches, static_cast<lxw_row_t>(4 + i), static_cast<lxw_col_t>(col), lines[i][col], date_format);

    if (!general.verwijderingen.empty()) {
        lxw_worksheet* deletions = workbook_add_worksheet(workbook, "Verwijderen");
        check(worksheet_write_string(deletions, 0, 0, "Sleutel", nullptr), "heading");
        // Each key goes to the row it is listed with, so gaps between keys are kept. Row 1 would
        // overwrite the heading.
        for (const auto& [row, key] : general.verwijderingen)
            write_value(deletions, static_cast<lxw_row_t>(row - 1), 0, key, date_format);
    }

    // The library assembles the file only here and also frees the workbook, so its sheets and
    // formats must not be used after this.
    check(workbook_close(workbook), "close");
}

void write_minimal_print_template(const std::filesystem::path& path) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) throw std::runtime_error("cannot create " + path.string());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Print");
    // Gives 34 distinct headings, "Kolom 1" to "Kolom 34".
    for (lxw_col_t col = 0; col < 34; ++col) {
        const std::string heading = "Kolom " + std::to_string(col + 1);
        check(worksheet_write_string(sheet, 0, col, heading.c_str(), nullptr), "heading");
    }
    check(workbook_close(workbook), "close");
}

}  // namespace fiche::test
