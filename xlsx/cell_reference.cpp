/*
 * Converts between cell reference text and numbers, reading a column as a base-26 number whose
 * digits run from 1 (A) to 26 (Z).
 */
#include "xlsx/cell_reference.h"

#include <stdexcept>

#include "xlsx/reader_limits.h"

namespace fiche {

std::optional<std::int64_t> parse_row_number(std::string_view text) {
    // Seven digits are enough for 1,048,576 and keep the sum far from overflow.
    if (text.empty() || text.size() > 7) return std::nullopt;
    std::int64_t row = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        row = row * 10 + (c - '0');
    }
    if (row < 1 || row > reader_limits::max_row) return std::nullopt;
    return row;
}

std::optional<CellReference> parse_cell_reference(std::string_view text) {
    std::size_t letters = 0;
    int column = 0;
    // Three letters give at most 18,278 (ZZZ); a fourth then fails as a row number.
    while (letters < text.size() && letters < 3 && text[letters] >= 'A' && text[letters] <= 'Z') {
        column = column * 26 + (text[letters] - 'A' + 1);
        ++letters;
    }
    if (letters == 0 || column > reader_limits::max_column) return std::nullopt;
    const auto row = parse_row_number(text.substr(letters));
    if (!row) return std::nullopt;
    return CellReference{column, *row};
}

std::string column_letters(int column) {
    if (column < 1) throw std::logic_error("column_letters: column below 1");
    std::string letters;
    while (column > 0) {
        // There is no zero digit, hence the minus 1: 28 gives B, the remaining 1 gives A, so "AB".
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return letters;
}

}  // namespace fiche
