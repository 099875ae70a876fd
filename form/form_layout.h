#pragma once
// Where every value lies in the user's workbook: the general data in column C
// of the first sheet, and one line per beneficiary from row 5 of the second
// sheet, columns A to X; the field name of each cell.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cell_value.h"

namespace fiche {

// The general-data cells of column C, named by their first field name. The
// other names of the same cell (a1002_, r8002_, f2002_... ) read these members.
struct GeneralData {
    CellValue v0002_inkomstenjaar;    // C3
    CellValue v0010_bestandtype;      // C4
    CellValue v0012_sequentieelnr;    // C5
    CellValue v0014_naam;             // C9
    CellValue v0015_adres;            // C10
    CellValue v0016_postcode;         // C11
    CellValue v0017_gemeente;         // C12
    CellValue v0018_telefoonnummer;   // C13
    CellValue v0024_nationaalnr;      // C14
    CellValue v0021_contactpersoon;   // C19
    CellValue v0023_emailadres;       // C20
    CellValue v0030_nationaalnummer;  // C21
    CellValue a1007_division;         // C25, also read as f2009_volgnummer for the print row
    // Read for the years with a JSON Lines declaration only (below C25).
    CellValue contact_taal;           // C27: nl, fr or de
    CellValue contact_voornaam;       // C28
    CellValue contact_familienaam;    // C29
    // The key column (A from row 2) of the third sheet, the deletion sheet,
    // as (row, value) in row order; empty when the workbook has no third sheet.
    std::vector<std::pair<std::int64_t, CellValue>> verwijderingen;
};

// Fixed general fields, not read from the workbook.
inline constexpr const char* v0022_taalcode = "1";
inline constexpr const char* a1020_taalcode = "1";
inline constexpr const char* v0025_typeenvoi = "0";
inline constexpr const char* v0028_landwoonplaats = "0";
inline constexpr const char* a1016_landwoonplaats = "0";
inline constexpr const char* f2008_typefiche = "28150";

// The line sheet: rows from `first_line_row` on, columns A to X.
inline constexpr int maxcols = 24;
inline constexpr std::int64_t first_line_row = 5;

inline constexpr int pos_f2011_nationaalnr = 0;               // A
inline constexpr int pos_f50_2110_kbonbr = 1;                 // B
inline constexpr int pos_f50_2030_aardpersoon = 2;            // C
inline constexpr int pos_f2013_naam = 3;                      // D
inline constexpr int pos_f2114_voornamen = 4;                 // E
inline constexpr int pos_f2015_adres = 5;                     // F
inline constexpr int pos_f2016_postcodebelgisch = 6;          // G
inline constexpr int pos_f2017_gemeente = 7;                  // H
inline constexpr int pos_f2018_landwoonplaats = 8;            // I
inline constexpr int pos_f2112_buitenlandspostnummer = 9;     // J
inline constexpr int pos_f2012_geboortedatum = 10;            // K
inline constexpr int pos_f2105_birthplace = 11;               // L
inline constexpr int pos_f50_2109_fiscaalidentificat = 12;    // M
inline constexpr int pos_f50_2060_commissies = 13;            // N
inline constexpr int pos_f50_2061_erelonenofvacatie = 14;     // O
inline constexpr int pos_f50_2062_voordelenaardbedrag = 15;   // P
inline constexpr int pos_f50_2103_advantagenature = 16;       // Q
inline constexpr int pos_f50_2063_kosten = 17;                // R
inline constexpr int pos_f50_2064_totaal = 18;                // S
inline constexpr int pos_f50_2066_sportremuneration = 19;     // T
inline constexpr int pos_f50_2067_managerremuneration = 20;   // U
inline constexpr int pos_f50_2065_werkelijkbetaaldb = 21;     // V
inline constexpr int pos_f50_2031_nihil = 22;                 // W
inline constexpr int pos_f50_2099_comment = 23;               // X

// The columns a line is read with: A to X, and after X what the JSON Lines
// years add (Y own key, Z profession, AA correction); the XML years never
// look past X.
inline constexpr int line_columns_read = 27;  // A..AA

// One line: the values of columns A to AA, an unfilled cell giving an empty value.
using Line = std::array<CellValue, line_columns_read>;

// One general-data cell of column C: its row and the member it fills.
struct GeneralCell {
    std::string_view field;
    std::int64_t row;
    CellValue GeneralData::*member;
};

inline constexpr int general_data_column = 3;  // C
inline constexpr std::int64_t last_general_data_row = 25;

// The general cells below C25 that only the JSON Lines years read; not part
// of the general-data schema of any year.
inline constexpr std::array<GeneralCell, 3> general_cells_jsonl{{
    {"contact_taal", 27, &GeneralData::contact_taal},
    {"contact_voornaam", 28, &GeneralData::contact_voornaam},
    {"contact_familienaam", 29, &GeneralData::contact_familienaam},
}};
inline constexpr std::int64_t last_general_row_read = 29;

// The deletion sheet: third sheet, keys in column A from row 2.
inline constexpr std::size_t deletion_sheet_position = 2;
inline constexpr std::int64_t first_deletion_row = 2;

inline constexpr std::array<GeneralCell, 13> general_cells{{
    {"v0002_inkomstenjaar", 3, &GeneralData::v0002_inkomstenjaar},
    {"v0010_bestandtype", 4, &GeneralData::v0010_bestandtype},
    {"v0012_sequentieelnr", 5, &GeneralData::v0012_sequentieelnr},
    {"v0014_naam", 9, &GeneralData::v0014_naam},
    {"v0015_adres", 10, &GeneralData::v0015_adres},
    {"v0016_postcode", 11, &GeneralData::v0016_postcode},
    {"v0017_gemeente", 12, &GeneralData::v0017_gemeente},
    {"v0018_telefoonnummer", 13, &GeneralData::v0018_telefoonnummer},
    {"v0024_nationaalnr", 14, &GeneralData::v0024_nationaalnr},
    {"v0021_contactpersoon", 19, &GeneralData::v0021_contactpersoon},
    {"v0023_emailadres", 20, &GeneralData::v0023_emailadres},
    {"v0030_nationaalnummer", 21, &GeneralData::v0030_nationaalnummer},
    {"a1007_division", 25, &GeneralData::a1007_division},
}};

// The row of column C that holds `field`; nullopt for a field the tool
// fills itself (v0011_aanmaakdatum, v0022_taalcode, ...).
constexpr std::optional<std::int64_t> general_cell_row(std::string_view field) {
    for (const GeneralCell& cell : general_cells)
        if (cell.field == field) return cell.row;
    return std::nullopt;
}

// The field names of a line in the order they are judged and reported:
// column order, except the foreign post code (J), which comes last.
struct LineField {
    std::string_view field;
    int pos;
};

inline constexpr std::array<LineField, maxcols> line_field_order{{
    {"f2011_nationaalnr", pos_f2011_nationaalnr},
    {"f50_2110_kbonbr", pos_f50_2110_kbonbr},
    {"f50_2030_aardpersoon", pos_f50_2030_aardpersoon},
    {"f2013_naam", pos_f2013_naam},
    {"f2114_voornamen", pos_f2114_voornamen},
    {"f2015_adres", pos_f2015_adres},
    {"f2016_postcodebelgisch", pos_f2016_postcodebelgisch},
    {"f2017_gemeente", pos_f2017_gemeente},
    {"f2018_landwoonplaats", pos_f2018_landwoonplaats},
    {"f2012_geboortedatum", pos_f2012_geboortedatum},
    {"f2105_birthplace", pos_f2105_birthplace},
    {"f50_2109_fiscaalidentificat", pos_f50_2109_fiscaalidentificat},
    {"f50_2060_commissies", pos_f50_2060_commissies},
    {"f50_2061_erelonenofvacatie", pos_f50_2061_erelonenofvacatie},
    {"f50_2062_voordelenaardbedrag", pos_f50_2062_voordelenaardbedrag},
    {"f50_2103_advantagenature", pos_f50_2103_advantagenature},
    {"f50_2063_kosten", pos_f50_2063_kosten},
    {"f50_2064_totaal", pos_f50_2064_totaal},
    {"f50_2066_sportremuneration", pos_f50_2066_sportremuneration},
    {"f50_2067_managerremuneration", pos_f50_2067_managerremuneration},
    {"f50_2065_werkelijkbetaaldb", pos_f50_2065_werkelijkbetaaldb},
    {"f50_2031_nihil", pos_f50_2031_nihil},
    {"f50_2099_comment", pos_f50_2099_comment},
    {"f2112_buitenlandspostnummer", pos_f2112_buitenlandspostnummer},
}};

}  // namespace fiche
