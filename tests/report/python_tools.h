#pragma once
// Independent readers for the marked workbook: openpyxl through the
// system's Python, LibreOffice through soffice, and libzip for raw entries.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fiche::test {

// Runs `script` with `args` under the system's Python with openpyxl and
// returns what it printed; fails the test (and returns nullopt) otherwise.
std::optional<std::string> run_openpyxl(const std::string& script, const std::vector<std::string>& args);

// soffice on PATH or in /usr/bin; empty when LibreOffice is not installed.
std::string soffice_program();

// Converts `workbook` to .xlsx in `out_folder` with LibreOffice, using its
// own profile; the converted file, or nullopt with a test failure.
std::optional<std::filesystem::path> libreoffice_round_trip(const std::filesystem::path& workbook,
                                                            const std::filesystem::path& out_folder);

// An entry's bytes as stored (compressed) in the package; nullopt when absent.
std::optional<std::string> stored_entry(const std::filesystem::path& package, const std::string& name);

}  // namespace fiche::test
