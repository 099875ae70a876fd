#pragma once
// The command-line interface, for automation and headless use:
//   fiche28150                     the start window
//   fiche28150 convert [--year YYYY] WORKBOOK    the conversion run, boxes as terminal lines
//   fiche28150 check [--year YYYY] WORKBOOK      the validation pass alone
//   fiche28150 templates [--year YYYY] DIR      writes the two templates the tool ships
//   fiche28150 --help | --version

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace fiche {

// Runs a command; empty when the arguments ask for the start window.
std::optional<int> run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fiche
