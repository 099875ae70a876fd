#pragma once
// The identification check of a line without national number, per income
// year. Name, address, post code, municipality and country must all be
// filled in. For 2023 the post code is always the Belgian one (column G), as
// the tool has always asked; from 2024 on a beneficiary living abroad fills
// in the foreign post code (column J) instead, as the platform asks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/cell_value.h"
#include "form/input_workbook.h"

namespace fiche::platform {

struct PostcodeField {
    int position;            // pos_f2016_postcodebelgisch or pos_f2112_buitenlandspostnummer
    std::string_view field;  // its field name
};

// The post code the identification check asks for, given the country code
// of column I. Abroad is a filled country code other than 0 or 150.
PostcodeField identification_postcode(int income_year, const CellValue& f2018_landwoonplaats);

// The report line of the identification check for line `line` of sheet row
// `rijnr`, in the layout of the existing check (which it reproduces exactly
// for 2023), or nothing when the line passes. A value counts as missing only
// when the cell is empty, as in the existing check.
std::optional<std::string> Check_identificatie_line(int income_year, std::int64_t rijnr, const Line& line);

}  // namespace fiche::platform
