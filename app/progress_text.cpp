/*
 * Builds the progress lines, with the path cut to its file name and the digits of row numbers
 * grouped.
 */
#include "app/progress_text.h"

#include "platform/paths.h"

namespace fiche {

std::string grouped_row_number(std::int64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot precedes a digit when the digits left are a multiple of three: 12345 gets one at i
        // = 2, giving 12.345. The test i > 0 keeps 123 from becoming .123.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string reading_text(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) {
    std::string text = "Werkboek " + file_name_of(std::string(workbook)) + ": rij " + grouped_row_number(row);
    if (last_row) text += " van " + grouped_row_number(*last_row);
    return text + " gelezen";
}

std::string writing_text(std::string_view workbook) {
    return "Werkboek " + file_name_of(std::string(workbook)) + " gelezen: de uitvoerbestanden worden geschreven";
}

}  // namespace fiche
