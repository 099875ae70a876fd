#pragma once
// Where the 2026 workbook holds what the JSON Lines declaration needs beyond
// the 2023 layout. The 2023 layout stays as it is: general data in column C of
// the first sheet, one line per fiche from row 5 of the second sheet, columns
// A to X meaning what they mean for the XML years. Everything new comes after
// it, so that a 2023-layout workbook is read unchanged: a missing column or
// cell is simply empty (derived keys, contact language "nl").
//
//   line sheet (second sheet), after column X:
//     Y   (24)  eigen sleutel van de fiche       optional own key `k` (1-255 characters)
//     Z   (25)  uitgeoefend beroep (2107)        optional text
//     AA  (26)  correctie (2205)                 1 = vervangt een eerder verzonden fiche; empty otherwise
//
//   general-data sheet (first sheet), column C below the existing cells
//   (C25 is the last one the XML years read; C26 stays free for a heading):
//     C27  taal van de contactpersoon       nl, fr or de; empty = nl
//     C28  voornaam van de contactpersoon   optional; without it C19 is written whole as the last name
//     C29  familienaam van de contactpersoon optional; replaces C19 as the last name
//
//   deletion sheet (third sheet): fiche keys sent earlier that are to be
//   deleted, one per row in column A from row 2 (row 1 is a heading).

#include <cstdint>

namespace fiche::jsonl {

// Line sheet: 0-based positions within a line, as the pos_ constants of the
// 2023 columns A..X (0..23) count them.
inline constexpr int pos_fiche_sleutel = 24;      // Y
inline constexpr int pos_f50_2107_beroep = 25;    // Z
inline constexpr int pos_f50_2205_correctie = 26; // AA
inline constexpr int line_columns_2026 = 27;      // A..AA

// The 2023 columns the 2026 declaration reads (same positions as pos_ of the
// XML years; repeated here so that this library needs only the workbook).
inline constexpr int pos_nationaalnr = 0;         // A
inline constexpr int pos_kbonbr = 1;              // B
inline constexpr int pos_aardpersoon = 2;         // C
inline constexpr int pos_naam = 3;                // D
inline constexpr int pos_voornamen = 4;           // E
inline constexpr int pos_adres = 5;               // F
inline constexpr int pos_postcodebelgisch = 6;    // G
inline constexpr int pos_gemeente = 7;            // H
inline constexpr int pos_landwoonplaats = 8;      // I
inline constexpr int pos_buitenlandspostnummer = 9;  // J
inline constexpr int pos_geboortedatum = 10;      // K
inline constexpr int pos_birthplace = 11;         // L
inline constexpr int pos_fiscaalidentificat = 12; // M
inline constexpr int pos_2060_commissies = 13;    // N
inline constexpr int pos_2061_erelonen = 14;      // O
inline constexpr int pos_2062_voordelen = 15;     // P
inline constexpr int pos_2103_aard = 16;          // Q
inline constexpr int pos_2063_kosten = 17;        // R
inline constexpr int pos_2064_totaal = 18;        // S (not written: the platform computes it)
inline constexpr int pos_2066_sport = 19;         // T
inline constexpr int pos_2067_manager = 20;       // U
inline constexpr int pos_2065_betaald = 21;       // V
inline constexpr int pos_2031_nihil = 22;         // W
inline constexpr int pos_2099_comment = 23;       // X

// General-data sheet: rows of column C (counted from 1).
inline constexpr int row_naam = 9;
inline constexpr int row_adres = 10;
inline constexpr int row_postcode = 11;
inline constexpr int row_gemeente = 12;
inline constexpr int row_telefoon = 13;
inline constexpr int row_kbo = 14;
inline constexpr int row_contactpersoon = 19;
inline constexpr int row_email = 20;
inline constexpr int row_contact_taal = 27;
inline constexpr int row_contact_voornaam = 28;
inline constexpr int row_contact_familienaam = 29;
inline constexpr int general_rows_2026 = 29;      // C1..C29

// Deletion sheet.
inline constexpr int deletion_sheet_index = 2;
inline constexpr std::int64_t deletion_first_row = 2;

// Sheet indexes as failures name them.
inline constexpr int general_sheet_index = 0;
inline constexpr int line_sheet_index = 1;

}  // namespace fiche::jsonl
