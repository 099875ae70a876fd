#pragma once
// Independent readers for the marked workbook: openpyxl through the
// system's Python, LibreOffice through soffice, and libzip for raw entries.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fiche::test {

// Runs `script` with `args` under the system's Python with openpyxl and
// returns what it printed; fails the test (and returns nullopt) otherwise.
std::optional<std::string> run_openpyxl(const std::string& script, const std::vector<std::string>& args);

// openpyxl's view of a copy of a workbook. `original` and `copy` may be the
// same file. Texts keep their line breaks.
struct WorkbookView {
    std::vector<std::string> sheet_names;
    std::string active;
    // Per sheet of the original, by name: whether the copy has the same cell
    // values, number formats, column widths and print area.
    std::map<std::string, std::map<std::string, bool>> same;
    // Per sheet of the copy but its first: cell (A1) -> note text.
    std::map<std::string, std::map<std::string, std::string>> notes;
    // Per sheet of the copy but its first: the cells with the warning fill.
    std::map<std::string, std::set<std::string>> marked;
    // The first sheet's rows from row 2: columns A to E, then the link
    // location of column B; nullopt for an empty cell or no link.
    std::vector<std::vector<std::optional<std::string>>> overview;
};

std::optional<WorkbookView> inspect_workbook(const std::filesystem::path& original, const std::filesystem::path& copy,
                                             const std::string& fill_rgb);

// soffice on PATH or in /usr/bin; empty when LibreOffice is not installed.
std::string soffice_program();

// Converts `workbook` to .xlsx in `out_folder` with LibreOffice, using its
// own profile; the converted file, or nullopt with a test failure.
std::optional<std::filesystem::path> libreoffice_round_trip(const std::filesystem::path& workbook,
                                                            const std::filesystem::path& out_folder);

// An entry's bytes as stored (compressed) in the package; nullopt when absent.
std::optional<std::string> stored_entry(const std::filesystem::path& package, const std::string& name);

}  // namespace fiche::test
