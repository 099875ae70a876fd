#pragma once
// Which cell styles show a number as a date or time. A cell's s attribute
// indexes the cellXfs list of the styles part; its numFmtId is either one of
// the spreadsheet's built-in formats or a custom <numFmt> of the same part.

#include <cstddef>
#include <string_view>
#include <vector>

#include "xlsx/xlsx_package.h"

namespace fiche {

// True for a format code whose first section (the one for positive numbers)
// shows a date or time: once quoted text, backslash escapes, _x and *x fills
// and bracketed parts ([Red], [$-413], [>=100]) are left out, a d, m, y, h or
// s remains. Elapsed times ([h], [mm], [ss]) count as times. The keyword
// "General" holds none of these letters; "e" and "b" (era years) are not
// taken, as "E" also marks the exponent of 0.00E+00.
bool is_date_format_code(std::string_view code);

// True for the built-in number formats that are dates or times (14-22, 45-47).
bool is_builtin_date_format(int format_id);

class CellStyles {
public:
    CellStyles() = default;  // a workbook without a styles part: no style is a date

    static CellStyles load(const XlsxPackage& package, std::string_view part);

    // False when the workbook has no styles part; any index is then accepted.
    bool has_table() const { return has_table_; }
    std::size_t size() const { return is_date_.size(); }
    // `index` must be below size().
    bool is_date(std::size_t index) const { return is_date_[index]; }

private:
    std::vector<bool> is_date_;
    bool has_table_ = false;
};

}  // namespace fiche
