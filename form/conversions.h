#pragma once
// The conversions that the fiche record and the print row share.

#include <cstdint>
#include <optional>
#include <string>

#include "base/cell_value.h"

namespace fiche {

// A line field is filled when its value text is not "None": an empty cell and
// a cell holding exactly the text "None" both count as empty in the outputs.
bool is_filled(const CellValue& value);

// The date part of a date-time as "DD-MM-YYYY".
std::string write_date(const DateTime& date);

// The value text padded on the left with "0" to 11 characters; a leading sign
// stays in front of the zeros, a text of 11 characters or more is unchanged.
std::string pad_nationaalnr(const CellValue& value);

}  // namespace fiche
