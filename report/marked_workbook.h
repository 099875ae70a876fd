#pragma once
// The marked copy of a workbook that failed validation: the user's workbook
// with every cell a failure names filled in a warning colour and carrying a
// note with the messages of that cell, and a first sheet "Fouten" that lists
// every failure in report order with a link to its cell.
//
// The copy is made at package level: every part that is not changed is
// copied as its stored compressed bytes; the sheets that hold marked cells,
// the styles, the workbook part, the relationships and the content types are
// spliced or edited; the overview sheet and the comment parts are added.

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace fiche {

// A cell of a sheet: the sheet row counted from 1 and the column counted
// from 0 (A is 0), as a line's positions count them.
struct MarkedCell {
    std::int64_t row = 0;
    int column = 0;
};

// One failure as the error report holds it.
struct MarkedFailure {
    // The sheet by its position among the worksheets (0 the general-data
    // sheet, 1 the line sheet) or by its name.
    std::variant<int, std::string> sheet = 0;
    // The cells it concerns, the first one being the one the overview links
    // to; empty for a value that lies in no cell (the run's date, a fixed field).
    std::vector<MarkedCell> cells;
    std::string field;
    std::string value;                  // the value text
    std::vector<std::string> messages;  // Dutch
};

// What a marked copy holds at most. Beyond these a copy would take hundreds
// of megabytes to make and would hardly open in a spreadsheet program, while
// a workbook with so many failures has one cause to mend, found from the
// first lines of the error report.
inline constexpr std::size_t max_marked_failures = 10'000;
inline constexpr std::uint64_t max_marked_sheet_bytes = std::uint64_t{64} << 20;  // one sheet's XML, inflated

// A copy that is not made because the workbook is beyond those limits; the
// message, in Dutch, says which.
class MarkedCopyTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<folder>/<name>_FOUTEN.xlsx" for "<folder>/<name>.<ext>".
std::filesystem::path marked_workbook_path(const std::filesystem::path& workbook);

// Writes the marked copy of `workbook` to `target` atomically (a temporary
// file beside it, renamed over it when complete). Throws MarkedCopyTooLarge
// for more than max_marked_failures failures or a sheet to mark of more
// than max_marked_sheet_bytes, InputError when the workbook cannot be read
// as a package and OutputError when the target cannot be written; the target
// is then left as it was.
void write_marked_workbook(const std::filesystem::path& workbook, const std::vector<MarkedFailure>& failures,
                           const std::filesystem::path& target);

}  // namespace fiche
