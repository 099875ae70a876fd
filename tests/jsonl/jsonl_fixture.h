#pragma once
// Workbook cells of a 2026 declaration, built in code: the general data of
// column C and lines of 27 cells (A..X of the XML years, then key, profession
// and correction), set by column letter so that a test reads like the sheet.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "declaration/jsonl/layout_2026.h"
#include "base/cell_value.h"

namespace fiche::jsonl::test {

inline CellValue txt(std::string text) { return CellValue::text(std::move(text)); }
inline CellValue num(std::int64_t value) { return CellValue::integer(value); }
inline CellValue real(double value) { return CellValue::real(value); }
inline CellValue date(int year, int month, int day) { return CellValue::date_time(DateTime{year, month, day}); }

// 0-based position of a column given by its letters ("A", "X", "AA").
inline int column(std::string_view letters) {
    int position = 0;
    for (const char c : letters) {
        position = position * 26 + (c - 'A' + 1);
    }
    return position - 1;
}

struct Line {
    std::vector<CellValue> cells = std::vector<CellValue>(line_columns_2026);
    Line& set(std::string_view letters, CellValue value) {
        cells.at(static_cast<std::size_t>(column(letters))) = std::move(value);
        return *this;
    }
};

// Column C of the general-data sheet, C1..C29; `layout_2026` adds C27..C29.
inline std::vector<CellValue> general_cells(bool layout_2026 = true) {
    std::vector<CellValue> c(layout_2026 ? general_rows_2026 : 25);
    const auto at = [&](int row) -> CellValue& { return c.at(static_cast<std::size_t>(row - 1)); };
    at(3) = num(2026);
    at(4) = txt("BELCOTAX");
    at(5) = num(1);
    at(9) = txt("Vereniging De Toekomst");
    at(10) = txt("Kerkstraat 12");
    at(11) = num(9000);
    at(12) = txt("Gent");
    at(13) = txt("09 234 56 78");
    at(14) = txt("0412345678");
    at(19) = txt("Marie Peeters");
    at(20) = txt("boekhouding@toekomst.be");
    at(25) = num(1);
    if (layout_2026) {
        at(row_contact_taal) = txt("fr");
        at(row_contact_voornaam) = txt("Marie");
        at(row_contact_familienaam) = txt("Peeters-Claes");
    }
    return c;
}

inline CellValue& general_cell(std::vector<CellValue>& column_c, int row) {
    return column_c.at(static_cast<std::size_t>(row - 1));
}

inline constexpr const char* debtor_kbo = "0412345678";

// A Belgian natural person with a national number (stored as a number, so
// its leading zero is gone in the cell) and one fee.
inline Line belgian_person() {
    Line line;
    line.set("A", num(85073100155))
        .set("C", num(1))
        .set("D", txt("Janssens"))
        .set("E", txt("Jan"))
        .set("F", txt("Stationsstraat 1"))
        .set("G", num(9000))
        .set("H", txt("Gent"))
        .set("I", num(0))
        .set("K", date(1985, 7, 31))
        .set("L", txt("Gent"))
        .set("O", num(500));
    return line;
}

}  // namespace fiche::jsonl::test
