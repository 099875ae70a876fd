// Writes the example workbook that the README's main command converts: a
// fictional sports club declaring five beneficiaries, with the print-merge
// template beside it. Run: make_example DIR

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/output_error.h"
#include "templates/templates.h"

namespace {

// Bundles one sheet with the formats its cells need. The pointers are borrowed from the workbook
// and are invalid once that is closed. Rows and columns count from 0, so row 4 here is row 5 in
// the spreadsheet program.
struct Writer {
    lxw_worksheet* sheet;
    lxw_format* date;
    lxw_format* amount;
    lxw_format* text;

    // Numbers with a leading zero, such as "032345678", go through here, since a numeric cell
    // would lose the zero. The text format keeps such a cell text when a user edits it.
    void str(int row, int col, const char* v) const {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), v, text);
    }
    void num(int row, int col, double v, lxw_format* f = nullptr) const {
        worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), v, f);
    }
    // A date is stored as a plain serial number; the date format is what makes it a date to
    // whoever opens the sheet.
    void day(int row, int col, int y, int m, int d) const {
        lxw_datetime dt{y, m, d, 0, 0, 0};
        worksheet_write_datetime(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), &dt, date);
    }
};

// Labels go in column B and values in column C of the same row. The label table counts rows from 1
// and the value calls from 0, so {3, "Inkomstenjaar"} belongs to the value at row index 2. Row 21,
// the national number, has a label but no value.
void write_general_data(const Writer& w) {
    const struct {
        int row;
        const char* label;
    } labels[] = {{3, "Inkomstenjaar"},       {4, "Bestandstype"},   {5, "Volgnummer verzending"},
                  {9, "Naam"},                {10, "Adres"},         {11, "Postcode"},
                  {12, "Gemeente"},           {13, "Telefoonnummer"}, {14, "Ondernemingsnummer"},
                  {19, "Contactpersoon"},     {20, "E-mailadres"},   {21, "Nationaal nummer"},
                  {25, "Afdeling"}};
    w.str(0, 1, "Algemene gegevens van de aangever");
    for (const auto& l : labels) worksheet_write_string(w.sheet, static_cast<lxw_row_t>(l.row - 1), 1, l.label, nullptr);
    w.num(2, 2, 2023);
    w.str(3, 2, "BELCOTST");
    w.num(4, 2, 1);
    w.str(8, 2, "Sportclub De Valk vzw");
    w.str(9, 2, "Kerkstraat 12");
    w.num(10, 2, 2000);
    w.str(11, 2, "Antwerpen");
    w.str(12, 2, "032345678");
    w.str(13, 2, "0412345614");
    w.str(18, 2, "An Janssens");
    w.str(19, 2, "boekhouding@devalk.be");
    w.num(24, 2, 1);
}

// Headings stand in row 4 and the lines follow from row 5. A column's index is its place in the
// headings, and cells that are not written stay empty.
void write_lines(const Writer& w) {
    w.str(0, 0, "Fiches 281.50");
    w.str(1, 0, "Vul per verkrijger een lijn in vanaf rij 5.");
    const char* headings[] = {"2011 Nationaal nr", "2110 KBO nr", "2030 Aard", "2013 Naam", "2114 Voornamen",
                              "2015 Adres", "2016 Postcode", "2017 Gemeente", "2018 Land", "2112 Buitenl. postcode",
                              "2012 Geboortedatum", "2105 Geboorteplaats", "2109 Fiscaal id", "2060 Commissies",
                              "2061 Erelonen", "2062 Voordelen", "2103 Aard voordelen", "2063 Kosten", "2064 Totaal",
                              "2066 Sport", "2067 Bedrijfsleider", "2065 Betaald", "2031 Nihil", "2099 Commentaar"};
    // The bound must equal the number of headings.
    for (int col = 0; col < 24; ++col) worksheet_write_string(w.sheet, 3, static_cast<lxw_col_t>(col), headings[col], nullptr);

    // Row 5: a natural person with national number, commissions.
    w.str(4, 0, "85073003328");
    w.num(4, 2, 1);
    w.str(4, 3, "Peeters");
    w.str(4, 4, "Jan");
    w.str(4, 5, "Molenstraat 4");
    w.num(4, 6, 2018);
    w.str(4, 7, "Antwerpen");
    w.num(4, 8, 150);
    // Commissions (column 13) are repeated as total (18) and as paid (21), giving a control total
    // of 3 x 150000 = 450000 cents.
    w.num(4, 13, 1500, w.amount);
    w.num(4, 18, 1500, w.amount);
    w.num(4, 21, 1500, w.amount);

    // Row 6: a natural person without national number: fees and costs with cents.
    w.num(5, 2, 1);
    w.str(5, 3, "Dubois");
    w.str(5, 4, "Élise");
    w.str(5, 5, "Rue de la Gare 7");
    w.num(5, 6, 1300);
    w.str(5, 7, "Wavre");
    w.num(5, 8, 150);
    // Given because column 0, the national number, is empty on this line.
    w.day(5, 10, 1979, 5, 14);
    w.str(5, 11, "Leuven");
    // Fees and costs add up to the total: 2350.75 + 120.25 = 2471.00, or 235075 + 12025 = 247100
    // cents.
    w.num(5, 14, 2350.75, w.amount);
    w.num(5, 17, 120.25, w.amount);
    w.num(5, 18, 2471, w.amount);
    w.num(5, 21, 2471, w.amount);

    // Row 7: a legal person (enterprise number in column A), benefits in kind.
    w.str(6, 0, "0456789133");
    w.num(6, 2, 2);
    // The first names in column 4 are left empty, so the record gets an f2114_voornamen element
    // without content.
    w.str(6, 3, "Bouwbedrijf De Toren NV");
    w.str(6, 5, "Industrieweg 20");
    w.num(6, 6, 2800);
    w.str(6, 7, "Mechelen");
    w.num(6, 8, 150);
    w.num(6, 14, 8000, w.amount);
    w.num(6, 15, 250.5, w.amount);
    // Describes the benefit of 250.50 in the column before it; together with the fees of 8000 that
    // makes the total of 8250.50.
    w.str(6, 16, "Gebruik bedrijfswagen");
    w.num(6, 18, 8250.5, w.amount);
    w.num(6, 21, 8250.5, w.amount);

    // Row 8: a nihil line.
    w.str(7, 0, "90020212372");
    w.num(7, 2, 1);
    w.str(7, 3, "Claes");
    w.str(7, 4, "Wim");
    w.str(7, 5, "Dorpsplein 1");
    w.num(7, 6, 2500);
    w.str(7, 7, "Lier");
    w.num(7, 8, 150);
    // An explicit zero in the paid column; the other amounts stay empty.
    w.num(7, 21, 0, w.amount);
    w.num(7, 22, 1);
    w.str(7, 23, "Geen betaling in 2023");

    // Row 9: a trainer living abroad, sports remuneration.
    w.str(8, 0, "88111122215");
    w.num(8, 2, 1);
    w.str(8, 3, "Moreau");
    w.str(8, 4, "Luc");
    w.str(8, 5, "12 avenue Foch");
    // The Belgian postcode in column 6 is skipped, and the foreign one goes in column 9 as text.
    w.str(8, 7, "Lille");
    w.num(8, 8, 109);
    w.str(8, 9, "59000");
    w.num(8, 14, 600, w.amount);
    w.num(8, 18, 600, w.amount);
    // The sports amount repeats the fees and is not added to the total, which stays 600. The
    // control total counts all four cells: 4 x 60000 = 240000 cents.
    w.num(8, 19, 600, w.amount);
    w.num(8, 21, 600, w.amount);
}

}  // namespace

// Returns 64 for a wrong argument count and 2 when a file cannot be written. The folder is not
// created here.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example DIR\n");
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    const std::string path = (folder / "Fiche28150_voorbeeld.xlsx").string();
    lxw_workbook_options options{};
    // Constant-memory mode would need rows in ascending order, but write_general_data writes all
    // labels first and then goes back to row 3 for the values.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (workbook == nullptr) return 2;
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* amount = workbook_add_format(workbook);
    format_set_num_format(amount, "#,##0.00");
    lxw_format* text = workbook_add_format(workbook);
    format_set_num_format(text, "@");
    write_general_data({workbook_add_worksheet(workbook, "Algemeen"), date, amount, text});
    write_lines({workbook_add_worksheet(workbook, "Fiche28150"), date, amount, text});
    // The file is written at this point, and the workbook is freed with its sheets and formats, so
    // none of those pointers may be used below.
    if (workbook_close(workbook) != LXW_NO_ERROR) return 2;
    try {
        // Comes after the workbook is closed, so a failure here leaves the finished example
        // workbook in the folder.
        fiche::write_print_template(folder / "28150_GEN_PRINT.xlsx");
    } catch (const fiche::OutputError& e) {
        std::fprintf(stderr, "%s: %s\n", e.path().string().c_str(), e.what());
        return 2;
    }
    return 0;
}
