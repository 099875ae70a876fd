#pragma once
// The two workbooks the tool ships, written by the program itself so they are
// reproducible: the input template users fill, and the print-merge template.

#include <filesystem>

namespace fiche {

// "Fiche28150_template.xlsx"; throws OutputError.
void write_input_template(const std::filesystem::path& target);

// "28150_GEN_PRINT.xlsx"; throws OutputError.
void write_print_template(const std::filesystem::path& target);

}  // namespace fiche
