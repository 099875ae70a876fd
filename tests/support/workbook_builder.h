#pragma once
// Builds input workbooks for tests the way a spreadsheet program stores them
// (libxlsxwriter: shared strings, styles, dates as styled serial numbers).
// Integral reals cannot be told apart from integers this way; tests that need
// exact cell storage use the raw package helper instead.

#include <filesystem>
#include <vector>

#include "base/cell_value.h"
#include "form/input_workbook.h"

namespace fiche::test {

// A declarant that passes every general-data rule, the platform's checks included.
GeneralData valid_general_data();

// A natural person with national number (valid check digits), name, address
// and one amount.
Line valid_natural_person_line();

// Writes a two-sheet workbook: general data in column C of the first sheet,
// the lines from row 5 of the second (rows 1 to 4 hold headings); a third
// sheet with the deletion keys (column A) when `general` lists any.
void write_input_workbook(const std::filesystem::path& path, const GeneralData& general,
                          const std::vector<Line>& lines);

// A print-merge template whose first sheet holds one heading row.
void write_minimal_print_template(const std::filesystem::path& path);

}  // namespace fiche::test
