/*
 * Copies a JSON Lines failure field by field into the validation's own Failure and lets
 * report_line() word it.
 */
#include "app/declaration_refusal.h"

#include <algorithm>
#include <string_view>

#include "base/cell_value.h"
#include "declaration/jsonl/layout_2026.h"
#include "validation/failure.h"

namespace fiche {

std::string report_line_of(const jsonl::Failure& failure) {
    Failure line;
    line.sheet = failure.sheet == jsonl::general_sheet_index ? FailureSheet::general : FailureSheet::lines;
    line.row = failure.row;
    // The general sheet gets column 0; elsewhere a negative column is raised to 0, so -1 becomes 0
    // and 5 stays 5.
    line.column = line.sheet == FailureSheet::general ? 0 : std::max(failure.column, 0);
    line.field = failure.field;
    // The text "None" means there is no value, so line.value is then left as it was constructed.
    if (failure.value != "None") line.value = CellValue::text(failure.value);
    line.messages = failure.messages;
    std::string text = report_line(line);
    // The deletion sheet is laid out as the line sheet: same rendering, its own name.
    constexpr std::string_view lines_prefix = "Blad Fische28150";
    if (failure.sheet == jsonl::deletion_sheet_index && text.starts_with(lines_prefix))
        text.replace(0, lines_prefix.size(), "Blad Verwijderen");
    return text;
}

}  // namespace fiche
