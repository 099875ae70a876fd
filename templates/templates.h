#pragma once
// The two workbooks the tool ships, written on request ("templates" command):
//   Fiche28150_template.xlsx  the workbook users fill: general data in column
//                             C of "Algemeen", one line per beneficiary from
//                             row 5 of "Fiche28150", with cell formats and
//                             drop-down lists that lead to values of the kind
//                             the validation expects;
//   28150_GEN_PRINT.xlsx      the print-merge template: one heading per slot
//                             of the print row in row 1 of its first sheet.
// Neither holds a value below its headings, so no empty line is read from it.
// Each is written under a temporary name beside the target and renamed, so a
// failure never leaves half a file; failures throw OutputError.

#include <filesystem>

#include "form/form_year.h"

namespace fiche {

// The input template of `form`'s income year; without one, of the default year.
void write_input_template(const std::filesystem::path& path, const FormYear& form);
void write_input_template(const std::filesystem::path& path);
void write_print_template(const std::filesystem::path& path);

}  // namespace fiche
