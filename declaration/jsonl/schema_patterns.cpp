/*
 * Stands in for the regular expressions and the date format of the schemas. text_rule_for()
 * compares a rule's text literally with the table and returns the function beside it, so the same
 * pattern spelled differently has no entry and gives nullptr. The functions judge the whole text,
 * as the patterns' anchors ask.
 */
#include "declaration/jsonl/schema_patterns.h"

#include <algorithm>
#include <array>
#include <utility>

#include "declaration/jsonl/field_rules.h"

namespace fiche::jsonl {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool letter(char c) { return upper(c) || (c >= 'a' && c <= 'z'); }

// True for an empty text, so the callers fix the length themselves.
bool digits_only(std::string_view t) { return std::all_of(t.begin(), t.end(), digit); }

bool three_digits(std::string_view t) { return t.size() == 3 && digits_only(t); }

bool international_phone_form(std::string_view t) {
    // The length includes the plus sign: 9 to 15 digits make 10 to 16 characters.
    return t.size() >= 10 && t.size() <= 16 && t[0] == '+' && digits_only(t.substr(1));
}

// An empty text passes, as the "*" in the pattern allows.
bool letters_and_digits(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return letter(c) || digit(c); });
}

bool vat_number(std::string_view t) {
    return t.size() >= 3 && upper(t[0]) && upper(t[1]) &&
           std::all_of(t.begin() + 2, t.end(), [](char c) { return upper(c) || digit(c); });
}

bool association_code(std::string_view t) { return t.size() == 8 && t[0] == 'V' && digits_only(t.substr(1)); }

bool legal_form(std::string_view t) { return !t.empty() && t.size() <= 15 && std::all_of(t.begin(), t.end(), upper); }

const std::array<std::pair<std::string_view, TextRule>, 11> rules = {{
    {"^[0-9]{2}(0[0-9]|1[0-2]|2[0-9]|3[0-2]|4[0-9]|5[0-2])([0-2][0-9]|3[01])[0-9]{3}([0-8][0-9]|[9][0-7])$", is_ssin},
    {"^[019][0-9]{9}$", is_organisation_cbein},
    {"^[0-1][0-9]{9}$", is_person_cbein},
    {"^[a-zA-Z0-9]*$", letters_and_digits},
    {"^[A-Z]{2}[A-Z0-9]+$", vat_number},
    {"^V[0-9]{7}$", association_code},
    {"^[A-Z]{1,15}$", legal_form},
    {"^[0-9]{3}$", three_digits},
    {"^\\+[0-9]{9,15}$", international_phone_form},
    {"^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$", is_platform_email},
    {"format:date", is_calendar_date},
}};

}  // namespace

TextRule text_rule_for(std::string_view pattern_or_format) {
    for (const auto& [text, rule] : rules) {
        if (text == pattern_or_format) {
            return rule;
        }
    }
    return nullptr;
}

bool is_calendar_date(std::string_view t) {
    // The size is tested first so that the positions after it exist, and the digits before
    // std::stoi, which would accept a sign or throw on letters.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !digits_only(t.substr(0, 4)) || !digits_only(t.substr(5, 2)) ||
        !digits_only(t.substr(8, 2))) {
        return false;
    }
    const int year = std::stoi(std::string(t.substr(0, 4)));
    const int month = std::stoi(std::string(t.substr(5, 2)));
    const int day = std::stoi(std::string(t.substr(8, 2)));
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes, since 2024 divides by 4 and not by 100; 1900-02-29 fails, and 2000-02-29
    // passes because 2000 divides by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

}  // namespace fiche::jsonl
