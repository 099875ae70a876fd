/*
 * Formats spreadsheet cell names and Dutch sheet labels for failure messages, throwing
 * std::logic_error for a negative column or an unknown sheet.
 */
#include "declaration/jsonl/failure.h"

#include <stdexcept>

#include "declaration/jsonl/layout_2026.h"

namespace fiche::jsonl {

std::string cell_name(int column, std::int64_t row) {
    if (column < 0) {
        throw std::logic_error("cell_name: negative column");
    }
    std::string letters;
    // There is no zero digit, hence c - 1 in each round: column 26 starts as c = 27, gives 'A',
    // then c = 1 gives another 'A', so "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(row);
}

std::string sheet_name(int sheet) {
    switch (sheet) {
        case general_sheet_index: return "Blad Algemeen";
        case line_sheet_index: return "Blad Fische28150";
        case deletion_sheet_index: return "Blad Verwijderen";
        default: throw std::logic_error("sheet_name: unknown sheet");
    }
}

}  // namespace fiche::jsonl
