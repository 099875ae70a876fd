#pragma once
// The conversions that the fiche record and the print row share.

#include <cstdint>
#include <optional>
#include <string>

#include "workbook/cell_value.h"

namespace fiche {

// A line field is filled when its value text is not "None": an empty cell and
// a cell holding exactly the text "None" both count as empty in the outputs.
bool is_filled(const CellValue& value);

// An amount in cents: an integer times 100 exactly; a real times 100 in double
// precision, then rounded to nearest with ties to even. Empty when the result
// does not fit a signed 64-bit integer (or the real is not finite), or when the
// value is not a number at all. The rule itself is amount_in_cents, which the
// validation shares, so that its checks see the cents written here.
std::optional<std::int64_t> getDecimalint(const CellValue& amount);

// The date part of a date-time as "DD-MM-YYYY".
std::string write_date(const DateTime& date);

// The value text padded on the left with "0" to 11 characters; a leading sign
// stays in front of the zeros, a text of 11 characters or more is unchanged.
std::string pad_nationaalnr(const CellValue& value);

}  // namespace fiche
