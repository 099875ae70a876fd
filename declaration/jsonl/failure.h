#pragma once
// A failure of the 2026 declaration kept as data, so that the caller decides
// how to report it (the error report, a marked workbook, a test).

#include <cstdint>
#include <string>
#include <vector>

namespace fiche::jsonl {

// The column of a failure that concerns a line (or the general data) as a
// whole, such as a line that does not fit its schema.
inline constexpr int whole_row = -1;

struct Failure {
    int sheet = 0;          // 0 general data, 1 lines, 2 deletions
    std::int64_t row = 0;   // sheet row counted from 1
    int column = 0;         // 0-based: position within the line; 2 (column C) for general data; whole_row
    std::string field;      // field name, e.g. "v0023_emailadres", "f50_2060_commissies"
    std::string value;      // value text of the cell as read ("None" when empty)
    std::vector<std::string> messages;  // Dutch, each naming the cell

    friend bool operator==(const Failure&, const Failure&) = default;
};

using Failures = std::vector<Failure>;

// The cell as a user finds it in the spreadsheet: "C20", "I7", "AA12".
std::string cell_name(int column, std::int64_t row);

// "Blad Algemeen", "Blad Fische28150", "Blad Verwijderen".
std::string sheet_name(int sheet);

}  // namespace fiche::jsonl
