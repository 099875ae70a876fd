#pragma once
// Where every value lies in the user's workbook: the general data in column C
// of the first sheet, and one line per beneficiary from row 5 of the second
// sheet, columns A to X. Sheets are taken by position, never by name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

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

// One line: the values of columns A to X, an unfilled cell giving an empty value.
using Line = std::array<CellValue, maxcols>;

// Called once per line, in row order, with the sheet row number.
using LineVisitor = std::function<void(std::int64_t row, const Line& line)>;

// Anything the lines can be walked from: the input workbook, or a table in a test.
class LineSheet {
public:
    virtual ~LineSheet() = default;
    // Walks rows first_line_row .. last row, every row a line (also one with
    // no value at all). The walk may be repeated and gives the same lines.
    virtual void for_each_line(const LineVisitor& visit) const = 0;
};

// The input workbook, opened from its package. The line sheet is streamed
// from the package on every walk, so a workbook of a million lines never has
// to sit in memory cell by cell.
class InputWorkbook final : public LineSheet {
public:
    // Throws InputError (Dutch, naming the file) when the file is not a
    // usable workbook: not a zip package, damaged, hostile, an old .xls file,
    // or fewer than two sheets.
    static InputWorkbook open(const std::filesystem::path& path);

    InputWorkbook(InputWorkbook&&) noexcept;
    InputWorkbook& operator=(InputWorkbook&&) noexcept;
    ~InputWorkbook() override;

    // Column C of the first sheet.
    const GeneralData& general_data() const;

    // The highest row of the line sheet that holds a value in at least one
    // cell; rows that only carry formatting do not count. 0 for an empty sheet.
    std::int64_t last_row() const;

    void for_each_line(const LineVisitor& visit) const override;

private:
    struct Impl;
    explicit InputWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fiche
