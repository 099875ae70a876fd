#pragma once
// The print row `Lijn`: 34 slots appended as one row per line to the first
// sheet of the print-merge workbook. An empty CellValue in a slot gives no cell.

#include <array>
#include <cstdint>

#include "base/cell_value.h"
#include "form/input_workbook.h"

namespace fiche {

inline constexpr int print_row_slots = 34;
using Lijn = std::array<CellValue, print_row_slots>;

inline constexpr int pos_lijn_v0014_naam = 0;
inline constexpr int pos_lijn_v0015_adres = 1;
inline constexpr int pos_lijn_v0016_postcode = 2;
inline constexpr int pos_lijn_v0017_gemeente = 3;
inline constexpr int pos_lijn_v0024_nationaalnr = 4;
inline constexpr int pos_lijn_f2009_volgnummer = 5;
inline constexpr int pos_lijn_lijn_volgnr = 6;
inline constexpr int pos_lijn_f2011_nationaalnr = 7;
inline constexpr int pos_lijn_f50_2110_kbonbr = 8;
inline constexpr int pos_lijn_f50_2030_aardpersoon = 9;
inline constexpr int pos_lijn_f2013_naam = 10;
inline constexpr int pos_lijn_f2114_voornamen = 11;
inline constexpr int pos_lijn_f2015_adres = 12;
inline constexpr int pos_lijn_f2016_postcodebelgisch = 13;
inline constexpr int pos_lijn_f2017_gemeente = 14;
inline constexpr int pos_lijn_f2018_landwoonplaats = 15;
inline constexpr int pos_lijn_f2112_buitenlandspostnummer = 16;
inline constexpr int pos_lijn_f2012_geboortedatum = 17;
inline constexpr int pos_lijn_f2105_birthplace = 18;
inline constexpr int pos_lijn_f50_2109_fiscaalidentificat = 19;
inline constexpr int pos_lijn_f50_2060_commissies = 20;
inline constexpr int pos_lijn_f50_2061_erelonenofvacatie = 21;
inline constexpr int pos_lijn_f50_2062_voordelenaardbedrag = 22;
inline constexpr int pos_lijn_f50_2103_advantagenature = 23;
inline constexpr int pos_lijn_f50_2063_kosten = 24;
inline constexpr int pos_lijn_f50_2064_totaal = 25;
inline constexpr int pos_lijn_f50_2066_sportremuneration = 26;
inline constexpr int pos_lijn_f50_2067_managerremuneration = 27;
inline constexpr int pos_lijn_f50_2065_werkelijkbetaaldb = 28;
inline constexpr int pos_lijn_f50_2031_nihil = 29;
inline constexpr int pos_lijn_f50_2099_comment = 30;
inline constexpr int pos_lijn_lijntotaal = 31;

// A row with every slot empty.
Lijn init_lijn();

// Sets slots 0 to 31 from the general data, the line's sequence number and
// the line itself, so that nothing of an earlier line stays behind.
void fill_lijn(Lijn& lijn, const GeneralData& general, std::int64_t volgnr, const Line& line);

}  // namespace fiche
