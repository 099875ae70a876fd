/*
 * Turns cell values into the texts and cents of the outputs, leaving the amount rule to
 * amount_in_cents and the text form to value_text.
 */
#include "output/conversions.h"

#include <cstdio>

#include "workbook/amount_cents.h"
#include "workbook/utf8.h"

namespace fiche {

bool is_filled(const CellValue& value) {
    if (value.is_empty()) return false;
    return !(value.is_text() && value.as_text() == "None");
}

std::optional<std::int64_t> getDecimalint(const CellValue& amount) {
    return amount_in_cents(amount);
}

std::string write_date(const DateTime& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.day, date.month, date.year);
    return buf;
}

std::string pad_nationaalnr(const CellValue& value) {
    std::string text = value_text(value);
    const std::size_t length = utf8_length(text);
    if (length >= 11) return text;
    // The sign counts towards the 11 characters: "-123" has length 4, so seven zeros go in after
    // the sign, giving "-0000000123".
    const std::size_t sign = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    text.insert(sign, 11 - length, '0');
    return text;
}

}  // namespace fiche
