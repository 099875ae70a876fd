#pragma once
// The checks that the Belcotax platform applies on upload, on one line of the
// line sheet and on the general data, for one income year. They find what
// the field schemas and the cross-field checks let through and the platform
// refuses: identity numbers with wrong check digits, post codes that do not
// fit the country, incomplete foreign addresses, negative amounts, texts and
// amounts longer than the platform's documentation allows.
//
// Failures come back as data, one per cell with all its messages, in column
// order (general data: in row order). Nothing is written and no flag is set:
// the caller sends them to the warnings file (2023) or the error report
// (from 2024 on), see year_rules.h.

#include <cstdint>
#include <vector>

#include "validation/platform/platform_failure.h"
#include "form/input_workbook.h"

namespace fiche::platform {

// One line of sheet row `row`, with the values of columns A to X as read.
// `income_year` must be supported (is_supported_income_year).
std::vector<Failure> check_line(int income_year, std::int64_t row, const Line& line);

// The general data: the address of the declaring party (C10, length), its
// enterprise number (C14) and its national number (C21, when filled).
std::vector<Failure> check_general_data(int income_year, const GeneralData& general);

}  // namespace fiche::platform
