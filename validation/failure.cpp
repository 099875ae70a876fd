/*
 * Renders a failure as one line without a line end, choosing among three shapes. The sheet is
 * tested first, so a general-data failure never shows its row, value or checked cells.
 */
#include "validation/failure.h"

#include "validation/error_map.h"

namespace fiche {

std::string report_line(const Failure& failure) {
    std::string line;
    if (failure.sheet == FailureSheet::general) {
        line = "Blad Algemeen: ";
        append_error_map_text(line, failure.field, failure.messages);
        return line;
    }
    if (!failure.is_cross_field_check()) {
        line = "Blad Fische28150: cel:";
        line += Geef_coordinate(failure.row, failure.column);
        line += " value: ";
        append_value_text(line, failure.value);
        line += ' ';
        append_error_map_text(line, failure.field, failure.messages);
        return line;
    }
    line = "Blad Fische28150:";
    bool first = true;
    for (const CheckedCell& cell : failure.checked_cells) {
        line += " cel ";
        line += cell.label;
        // Only the first label takes a colon: " cel a: (5,18) cel b (5,13)".
        line += first ? ": " : " ";
        line += Geef_coordinate(cell.row, cell.column);
        first = false;
    }
    line += " -> Foutboodschap ";
    // Messages are joined with no separator.
    for (const std::string& message : failure.messages) line += message;
    return line;
}

}  // namespace fiche
