#pragma once
// The Dutch texts of the progress, the same in the window and on the
// terminal. They name the workbook by its file name: the folder makes the
// line too long for a terminal and tells the user nothing new.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiche {

// "Werkboek fiches.xlsx: rij 12.345 van 100.004 gelezen", or without
// "van ..." when the sheet claims no last row.
std::string reading_text(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row);

// "Werkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven".
std::string writing_text(std::string_view workbook);

// A row number with a dot between groups of thousands, as a Belgian user
// reads it: 1048576 gives "1.048.576". `number` is not negative.
std::string grouped_row_number(std::int64_t number);

}  // namespace fiche
