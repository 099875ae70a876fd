/*
 * Turns a platform failure into text: the spreadsheet's name for a cell, and one report line that
 * gives position and value for a line-sheet failure but only the field and its messages for
 * general data.
 */
#include "validation/platform/platform_failure.h"

#include <stdexcept>
#include <string_view>

#include "validation/error_map.h"

namespace fiche::platform {
namespace {

// The error report's own quoting, so that a warning reads like a report line.
void append_error_map(std::string& out, const Failure& failure) {
    append_error_map_text(out, failure.field, failure.messages);
}

}  // namespace

std::string cell_address(std::int64_t row, int column) {
    // One letter is all this can build: column 23 gives "X", while 26 would run past "Z" into "[".
    if (column < 0 || column >= 26) throw std::out_of_range("cell_address: column " + std::to_string(column));
    std::string address(1, static_cast<char>('A' + column));
    address += std::to_string(row);
    return address;
}

std::string report_line(const Failure& failure) {
    std::string line;
    if (failure.sheet == Sheet::general_data) {
        line = "Blad Algemeen: ";
    } else {
        line = "Blad Fische28150: cel:";
        line += Geef_coordinate(failure.row, failure.column);
        line += " value: ";
        append_value_text(line, failure.value);
        line += ' ';
    }
    append_error_map(line, failure);
    return line;
}

}  // namespace fiche::platform
