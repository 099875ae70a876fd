/*
 * Builds two empty workbooks with libxlsxwriter: the input template that the user fills in, and
 * the print sheet with its row of headings. Both go through write_workbook, which creates the
 * file, runs a callback that fills it, and closes and commits it. The FormYear passed along
 * decides whether the input template gets the extra cells, columns and sheet of the JSON Lines
 * format. The row constants and tables count from 1 as a user sees them, while libxlsxwriter
 * counts rows and columns from 0, hence the subtractions at the calls.
 */
#include "templates/templates.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <xlsxwriter.h>

#include "platform/narrow_file_name.h"
#include "platform/temporary_beside.h"
#include "platform/output_error.h"
#include "printmerge/print_row.h"
#include "form/input_workbook.h"
#include "form/form_year.h"
#include "xlsx/sheet_limits.h"

namespace fiche {
namespace {

// Drop-down lists reach to the sheet's last row; they add no cells.
constexpr lxw_row_t last_sheet_row = static_cast<lxw_row_t>(sheet_limits::max_row - 1);  // 0-based
// As an index from 0 this is also the number of rows above the first line, so it serves as the
// freeze position too.
constexpr lxw_row_t first_line_row0 = static_cast<lxw_row_t>(first_line_row - 1);

// Runs build between creating and closing the workbook, and works on a temporary path until the
// result is known to be complete. libxlsxwriter assembles the file when it is closed, so errors
// such as a full disk show up at the close and not while cells are being written.
void write_workbook(const std::filesystem::path& target, const std::function<void(lxw_workbook*)>& build) {
    TemporaryBeside temporary(target);
    // libxlsxwriter takes the path as a char string. The temporary's path is converted, not the
    // target's, because that is the name the library will open.
    const std::optional<std::string> name = narrow_file_name(temporary.path());
    if (!name)
        throw OutputError(target, "de naam van de map bevat tekens waarmee de sjabloon daar niet geschreven kan worden; "
                                  "kies een map met een eenvoudiger naam");
    lxw_workbook* workbook = workbook_new(name->c_str());
    if (workbook == nullptr) throw OutputError(target, "het aanmaken van de werkmap mislukte");
    build(workbook);
    const lxw_error closed = workbook_close(workbook);  // frees the workbook whatever happens
    if (closed != LXW_NO_ERROR) throw OutputError(target, std::string("het schrijven mislukte: ") + lxw_strerror(closed));
    // Reached only when the close reported no error; the exceptions above leave the function
    // before this step.
    temporary.commit();
}

// The workbook owns the format and frees it on closing, so the pointer must not be used after
// that.
lxw_format* format_with_number_format(lxw_workbook* wb, const char* number_format) {
    lxw_format* f = workbook_add_format(wb);
    format_set_num_format(f, number_format);
    return f;
}

// A drop-down list on a range; texts of digits give numbers in the cell.
void drop_down(lxw_worksheet* ws, lxw_row_t first_row, lxw_col_t column, lxw_row_t last_row,
               std::initializer_list<const char*> values, const char* message) {
    // The library expects a null-terminated array of non-const strings. It makes its own copy
    // during the call, so this local vector may end with the function. Excel allows 255 characters
    // for the joined list and for the message, and 32 for the title; libxlsxwriter leaves out a
    // validation that exceeds them.
    std::vector<char*> list;
    for (const char* v : values) list.push_back(const_cast<char*>(v));
    list.push_back(nullptr);
    // Fields left at zero take the library's defaults: a blank cell is accepted, the drop-down
    // arrow is shown, and a value outside the list is refused.
    lxw_data_validation validation{};
    validation.validate = LXW_VALIDATION_TYPE_LIST;
    validation.value_list = list.data();
    validation.error_title = const_cast<char*>("Ongeldige waarde");
    validation.error_message = const_cast<char*>(message);
    worksheet_data_validation_range(ws, first_row, column, last_row, column, &validation);
}

// --- Fiche28150_template.xlsx --------------------------------------------

struct GeneralField {
    lxw_row_t row;         // sheet row, counted from 1
    const char* label;     // column B
    const char* hint;      // column D; nullptr: the year's hint (FormYear::income_year_hint)
    // Picks the number format of the input cell: Number gives "0", Text gives "@", and Free sets
    // none.
    enum Kind { Number, Text, Free } kind;
};

// The cells of column C that the tool reads.
constexpr std::array<GeneralField, 13> general_fields{{
    {3, "Inkomstenjaar", nullptr, GeneralField::Number},
    {4, "Bestandstype", "BELCOTAX of BELCOTST (BELCOTST voor een testzending)", GeneralField::Free},
    {5, "Volgnummer verzending", "1 tot 4 cijfers, als getal", GeneralField::Number},
    {9, "Naam aangever", "hoogstens 41 tekens", GeneralField::Free},
    {10, "Adres", "straat en nummer, hoogstens 200 tekens", GeneralField::Free},
    {11, "Postcode", "4 cijfers, als getal", GeneralField::Number},
    {12, "Gemeente", "hoogstens 27 tekens", GeneralField::Free},
    {13, "Telefoonnummer", "9 tot 12 tekens, als tekst", GeneralField::Text},
    {14, "Ondernemingsnummer (KBO)", "10 cijfers, als tekst, zonder punten", GeneralField::Text},
    {19, "Contactpersoon", "hoogstens 34 tekens", GeneralField::Free},
    {20, "E-mailadres", "hoogstens 44 tekens, bv. naam@firma.be", GeneralField::Free},
    {21, "Nationaal nummer", "11 cijfers, als tekst; leeg laten indien niet van toepassing", GeneralField::Text},
    {25, "Afdeling (divisie)", "1 tot 4 cijfers, als getal", GeneralField::Number},
}};

// The general cells below C25 that only the JSON Lines years read, under a
// heading in row 26 (general_cells_jsonl in form_layout.h).
void add_jsonl_general_cells(lxw_worksheet* ws, lxw_format* section, lxw_format* hint, lxw_format* text_cell,
                             lxw_format* free_cell) {
    // row counts from 1, like the table it is taken from; text chooses between the text format and
    // the cell without a number format.
    struct JsonlCell {
        std::int64_t row;
        const char* label;
        const char* hint;
        bool text;
    };
    // The cells are listed one by one by index below, so a table of another size has to stop the
    // build until a label and a hint are added here.
    static_assert(general_cells_jsonl.size() == 3);
    const JsonlCell cells[] = {
        {general_cells_jsonl[0].row, "Taal contactpersoon", "nl, fr of de; leeg = nl", true},
        {general_cells_jsonl[1].row, "Voornaam contactpersoon", "optioneel, hoogstens 50 tekens", false},
        {general_cells_jsonl[2].row, "Familienaam contactpersoon",
         "optioneel, hoogstens 50 tekens; leeg: de contactpersoon van C19 als geheel", false},
    };
    // Minus 2 gives, counted from 0, the row just above the first cell: for a cell in row 27 the
    // heading gets index 25, which is row 26.
    worksheet_write_string(ws, static_cast<lxw_row_t>(general_cells_jsonl[0].row - 2), 1,
                           "Contact in de aangifte (JSON Lines)", section);
    for (const JsonlCell& cell : cells) {
        const lxw_row_t row = static_cast<lxw_row_t>(cell.row - 1);
        worksheet_write_string(ws, row, 1, cell.label, nullptr);
        worksheet_write_blank(ws, row, 2, cell.text ? text_cell : free_cell);
        worksheet_write_string(ws, row, 3, cell.hint, hint);
    }
    // The list covers this one cell, so the first and last row are the same.
    const lxw_row_t language_row = static_cast<lxw_row_t>(general_cells_jsonl[0].row - 1);
    drop_down(ws, language_row, 2, language_row, {"nl", "fr", "de"}, "Kies nl, fr of de.");
}

// Lays out one field per row: the label in B, a shaded input cell in C and a hint in D, with A as
// a narrow margin. The styles are made once per workbook and shared by the rows, and the JSON
// Lines cells reuse them so that they look the same.
void build_general_sheet(lxw_workbook* wb, const FormYear& form) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Algemeen");
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* section = workbook_add_format(wb);
    format_set_bold(section);
    lxw_format* hint = workbook_add_format(wb);
    format_set_italic(hint);
    format_set_font_color(hint, LXW_COLOR_GRAY);

    // The input cells are shaded; their number format decides what a typed
    // value becomes: digits stay text where leading zeros matter.
    const auto input_cell = [wb](const char* number_format) {
        lxw_format* f = workbook_add_format(wb);
        format_set_bg_color(f, 0xFFF2CC);
        format_set_border(f, LXW_BORDER_THIN);
        // Without a number format the cell stays General, and the spreadsheet program decides what
        // a typed value becomes.
        if (number_format != nullptr) format_set_num_format(f, number_format);
        return f;
    };
    lxw_format* number_cell = input_cell("0");
    lxw_format* text_cell = input_cell("@");
    lxw_format* free_cell = input_cell(nullptr);

    worksheet_set_column(ws, 0, 0, 3, nullptr);
    worksheet_set_column(ws, 1, 1, 30, nullptr);
    worksheet_set_column(ws, 2, 2, 34, nullptr);
    worksheet_set_column(ws, 3, 3, 62, nullptr);

    worksheet_write_string(ws, 0, 1, "Fiche 281.50: algemene gegevens", title);
    worksheet_write_string(ws, 1, 1, "Vul de gekleurde cellen van kolom C in; kolom D zegt wat er verwacht wordt.", hint);
    // Indexes 7, 17 and 23 are rows 8, 18 and 24, each just above a group in general_fields that
    // starts in row 9, 19 or 25. Moving a group means moving its heading here as well.
    worksheet_write_string(ws, 7, 1, "Aangever", section);
    worksheet_write_string(ws, 17, 1, "Contact", section);
    worksheet_write_string(ws, 23, 1, "Afdeling", section);

    for (const GeneralField& field : general_fields) {
        const lxw_row_t row = field.row - 1;
        worksheet_write_string(ws, row, 1, field.label, nullptr);
        lxw_format* cell = field.kind == GeneralField::Number ? number_cell
                           : field.kind == GeneralField::Text ? text_cell
                                                               : free_cell;
        // Writing a blank with a format stores an empty cell that carries the shading and number
        // format; libxlsxwriter ignores a blank without a format.
        worksheet_write_blank(ws, row, 2, cell);
        // The year's hint replaces a null one, as for Inkomstenjaar. The text is copied into a
        // string because a view need not end in a null, which the C interface requires.
        const std::string field_hint(field.hint != nullptr ? std::string_view(field.hint) : form.income_year_hint);
        worksheet_write_string(ws, row, 3, field_hint.c_str(), hint);
    }
    // Counted from 0, row 3 and column 2 are C4, the cell for Bestandstype.
    drop_down(ws, 3, 2, 3, {"BELCOTAX", "BELCOTST"}, "Kies BELCOTAX of BELCOTST.");
    if (form.declaration_format == DeclarationFormat::json_lines)
        add_jsonl_general_cells(ws, section, hint, text_cell, free_cell);
}

// The 24 columns of a line, A to X.
constexpr std::array<const char*, maxcols> line_headings{{
    "2011 Nationaal nr",
    "2110 KBO nr",
    "2030 Aard (1=natuurlijk, 2=rechtspersoon)",
    "2013 Naam",
    "2114 Voornamen",
    "2015 Adres",
    "2016 Postcode (België)",
    "2017 Gemeente",
    "2018 Landcode woonplaats",
    "2112 Buitenlandse postcode",
    "2012 Geboortedatum",
    "2105 Geboorteplaats",
    "2109 Fiscaal identificatienr",
    "2060 Commissies",
    "2061 Erelonen of vacatiegelden",
    "2062 Voordelen van alle aard",
    "2103 Aard van de voordelen",
    "2063 Kosten",
    "2064 Totaal (2060 t/m 2063)",
    "2066 Sportbeoefenaars",
    "2067 Bedrijfsleiders",
    "2065 Werkelijk betaald bedrag",
    "2031 Nihil (0 of 1)",
    "2099 Commentaar",
}};

// The columns after X that only the JSON Lines years read.
void add_jsonl_line_columns(lxw_workbook* wb, lxw_worksheet* ws, lxw_format* heading) {
    // maxcols is the number of columns A to X, so used as an index from 0 it points just past X:
    // 24 is Y.
    constexpr int key_column = maxcols;  // Y, then Z (profession) and AA (correction)
    // Ties the three columns written here to the number of columns read, so that a change to one
    // without the other does not compile.
    static_assert(line_columns_read == key_column + 3);
    lxw_format* text = format_with_number_format(wb, "@");
    lxw_format* whole = format_with_number_format(wb, "0");
    const std::pair<const char*, lxw_format*> columns[] = {
        {"Eigen sleutel van de fiche (optioneel)", text},
        {"2107 Uitgeoefend beroep", nullptr},
        {"2205 Correctie (1 = vervangt een eerder verzonden fiche)", whole},
    };
    // The format goes on the whole column and the heading cell overrides it with its own. A null
    // format leaves the column General.
    for (int i = 0; i < 3; ++i) {
        const auto col = static_cast<lxw_col_t>(key_column + i);
        worksheet_set_column(ws, col, col, 22, columns[i].second);
        worksheet_write_string(ws, 3, col, columns[i].first, heading);
    }
    // The offset of 2 is the correction column, AA; an empty cell there is accepted as well.
    drop_down(ws, first_line_row0, static_cast<lxw_col_t>(key_column + 2), last_sheet_row, {"1"},
              "Vul 1 in voor een fiche die een eerder verzonden fiche vervangt, anders niets.");
}

// The third sheet: keys of fiches sent earlier that the declaration deletes.
void build_deletion_sheet(lxw_workbook* wb) {
    // Holds one column of keys, formatted as text down the whole sheet so that a key made of
    // digits keeps its leading zeros.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Verwijderen");
    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_bg_color(heading, 0xDDEBF7);
    lxw_format* text = format_with_number_format(wb, "@");
    worksheet_set_column(ws, 0, 0, 48, text);
    // The heading goes in the row just above the first key. With a first key in row 2, for
    // example, it gets index 0, and the freeze below holds one row in place.
    worksheet_write_string(ws, static_cast<lxw_row_t>(first_deletion_row - 2), 0,
                           "Sleutel van een eerder verzonden fiche die verwijderd moet worden", heading);
    worksheet_freeze_panes(ws, static_cast<lxw_row_t>(first_deletion_row - 1), 0);
}

// Sets up the sheet in which each line describes one recipient: a title and two notes in rows 1 to
// 3, the headings in row 4, and below them column formats and drop-down lists without any cells.
// Formats are set by the pos_ constants while headings are placed by their order in line_headings,
// so the two have to agree on the column order.
void build_line_sheet(lxw_workbook* wb, const FormYear& form) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Fiche28150");
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* note = workbook_add_format(wb);
    format_set_italic(note);
    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_text_wrap(heading);
    format_set_align(heading, LXW_ALIGN_VERTICAL_TOP);
    format_set_bg_color(heading, 0xDDEBF7);
    format_set_border(heading, LXW_BORDER_THIN);

    // Column formats reach every row without writing a cell, so the rows
    // below the headings stay free of anything the reader would count.
    lxw_format* text = format_with_number_format(wb, "@");
    lxw_format* whole = format_with_number_format(wb, "0");
    lxw_format* amount = format_with_number_format(wb, "#,##0.00");
    lxw_format* date = format_with_number_format(wb, "dd/mm/yyyy");

    const auto column = [ws](int col, double width, lxw_format* format) {
        worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, format);
    };
    // Identification numbers are text because a number drops its leading zeros: 01234567890 would
    // turn into 1234567890.
    column(pos_f2011_nationaalnr, 14, text);
    column(pos_f50_2110_kbonbr, 14, text);
    column(pos_f50_2030_aardpersoon, 12, whole);
    column(pos_f2013_naam, 28, nullptr);
    column(pos_f2114_voornamen, 18, nullptr);
    column(pos_f2015_adres, 32, nullptr);
    column(pos_f2016_postcodebelgisch, 10, whole);
    column(pos_f2017_gemeente, 20, nullptr);
    column(pos_f2018_landwoonplaats, 12, whole);
    column(pos_f2112_buitenlandspostnummer, 12, text);
    // A typed date is stored as a serial number; the format only controls how it is shown.
    column(pos_f2012_geboortedatum, 12, date);
    column(pos_f2105_birthplace, 20, nullptr);
    column(pos_f50_2109_fiscaalidentificat, 18, text);
    // The amount columns are named one by one because they are not adjacent: among the headings,
    // 2103, which describes the benefits in words, stands between 2062 and 2063.
    for (const int amount_column : {pos_f50_2060_commissies, pos_f50_2061_erelonenofvacatie,
                                    pos_f50_2062_voordelenaardbedrag, pos_f50_2063_kosten, pos_f50_2064_totaal,
                                    pos_f50_2066_sportremuneration, pos_f50_2067_managerremuneration,
                                    pos_f50_2065_werkelijkbetaaldb}) {
        column(amount_column, 14, amount);
    }
    column(pos_f50_2103_advantagenature, 20, nullptr);
    column(pos_f50_2031_nihil, 10, whole);
    column(pos_f50_2099_comment, 28, nullptr);

    worksheet_write_string(ws, 0, 0, "Fiches 281.50: één lijn per verkrijger", title);
    worksheet_write_string(ws, 1, 0,
                           "Vul vanaf rij 5 één lijn per verkrijger in, zonder lege rijen ertussen; "
                           "laat rijen 1 tot 4 staan.",
                           note);
    worksheet_write_string(ws, 2, 0,
                           "Nationaal nr, KBO nr en fiscaal identificatienr als tekst; geboortedatum als datum "
                           "(dd/mm/jjjj); bedragen in euro met hoogstens 2 decimalen.",
                           note);
    // The height of 45 points leaves room for about three wrapped lines of heading text.
    worksheet_set_row(ws, 3, 45, nullptr);
    // Entry 0 goes in A and entry 23 in X. The array's size is fixed by maxcols, so leaving out a
    // heading would still compile, shift the later ones to the left and end the array with a null
    // pointer.
    for (std::size_t col = 0; col < line_headings.size(); ++col) {
        worksheet_write_string(ws, 3, static_cast<lxw_col_t>(col), line_headings[col], heading);
    }
    // Keeps the title, notes and headings in view while the lines scroll.
    worksheet_freeze_panes(ws, first_line_row0, 0);

    drop_down(ws, first_line_row0, pos_f50_2030_aardpersoon, last_sheet_row, {"1", "2"},
              "Kies 1 (natuurlijk persoon) of 2 (rechtspersoon).");
    drop_down(ws, first_line_row0, pos_f50_2031_nihil, last_sheet_row, {"0", "1"}, "Kies 0 of 1.");
    // Passes the same heading format on, so that the extra columns look like the first 24.
    if (form.declaration_format == DeclarationFormat::json_lines) add_jsonl_line_columns(wb, ws, heading);
}

// --- 28150_GEN_PRINT.xlsx --------------------------------------------------

// One heading per slot of the print row, the names the print merge shows.
constexpr std::array<const char*, print_row_slots> slot_headings{{
    "Naam aangever",
    "Adres aangever",
    "Postcode aangever",
    "Gemeente aangever",
    "Ondernemingsnr aangever",
    "Divisie",
    "Volgnummer",
    "Nationaal nr",
    "KBO nr",
    "Aard persoon",
    "Naam",
    "Voornamen",
    "Adres",
    "Postcode",
    "Gemeente",
    "Landcode",
    "Buitenlandse postcode",
    "Geboortedatum",
    "Geboorteplaats",
    "Fiscaal identificatienr",
    "Commissies",
    "Erelonen of vacatiegelden",
    "Voordelen van alle aard",
    "Aard voordelen",
    "Kosten",
    "Totaal",
    "Sportbeoefenaars",
    "Bedrijfsleiders",
    "Werkelijk betaald",
    "Nihil",
    "Commentaar",
    "Lijntotaal",
    "Vrij 1",
    "Vrij 2",
}};

// Makes a sheet with just the headings in row 1, one per slot of the print row. The column
// position is the slot number, so the headings must stay in slot order.
void build_print_sheet(lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, "GEN_PRINT");
    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    // The last column is an index from 0, hence the count of slots minus 1.
    worksheet_set_column(ws, 0, print_row_slots - 1, 18, nullptr);
    for (std::size_t slot = 0; slot < slot_headings.size(); ++slot) {
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(slot), slot_headings[slot], heading);
    }
    worksheet_freeze_panes(ws, 1, 0);
}

}  // namespace

void write_input_template(const std::filesystem::path& path) {
    // Takes the form of the default income year and leaves the work to the other overload.
    write_input_template(path, form_year(default_income_year));
}

void write_input_template(const std::filesystem::path& path, const FormYear& form) {
    // The order of these calls is the order of the sheets: Algemeen, Fiche28150 and, for JSON
    // Lines years, Verwijderen. Capturing form by reference works because the callback runs before
    // write_workbook returns.
    write_workbook(path, [&form](lxw_workbook* wb) {
        build_general_sheet(wb, form);
        build_line_sheet(wb, form);
        if (form.declaration_format == DeclarationFormat::json_lines) build_deletion_sheet(wb);
    });
}

// The print sheet does not depend on the income year, so its builder is passed directly as the
// callback.
void write_print_template(const std::filesystem::path& path) { write_workbook(path, build_print_sheet); }

}  // namespace fiche
