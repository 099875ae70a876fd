/*
 * Turns workbook cells and raw text into the strings a JSON line carries, and tests finished
 * strings against fixed patterns. The converters share one path: an empty cell or "None" is ruled
 * out, then blanks are trimmed, then separators are dropped where the value is a number or
 * identification. The is_ functions clean nothing themselves, so text has to be converted before
 * it is tested. Nothing is kept between calls.
 */
#include "declaration/jsonl/field_rules.h"

#include <algorithm>
#include <cstdint>

namespace fiche::jsonl {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_separator(char c) { return c == ' ' || c == '.' || c == '-' || c == '/' || c == '\t'; }

// True for an empty text as well, so callers test for emptiness or length themselves.
bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

// Reads text[at] and text[at + 1] unchecked: the caller must already know that both exist and are
// digits.
int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string without_separators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (!is_separator(c)) {
            out += c;
        }
    }
    return out;
}

// The comparison is exact, so "none" counts as ordinary text.
bool is_none(const CellValue& value) {
    return value.is_empty() || (value.is_text() && value.as_text() == "None");
}

}  // namespace

std::optional<std::string> ins_country(const CellValue& value) {
    std::int64_t code = -1;
    if (value.is_integer()) {
        code = value.as_integer();
    } else if (value.is_text()) {
        const std::string digits = trimmed(value.as_text());
        // At most five digits reach std::stoll, which therefore can neither overflow nor meet a
        // character it refuses.
        if (digits.empty() || digits.size() > 5 || !all_digits(digits)) {
            return std::nullopt;
        }
        code = std::stoll(digits);
    } else {
        return std::nullopt;
    }
    // Tested before the range check, which would refuse 0 and let 150 through as a code of its
    // own. "00000" ends up here too.
    if (code == 0 || code == 150) {
        return std::string(belgium_ins_code);
    }
    if (code < 101 || code > 999) {
        return std::nullopt;
    }
    // Printing the number drops the leading zeros: "00111" is read as 111 and gives "111".
    return std::to_string(code);
}

std::optional<PhoneNumber> international_phone(std::string_view written) {
    std::string digits;
    bool plus = false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (is_digit(c)) {
            // A plus is accepted once and only before the first digit; anywhere else it falls
            // through to the refusal below.
            digits += c;
        } else if (c == '+' && digits.empty() && !plus) {
            plus = true;
        } else if (!(is_separator(c) || c == '(' || c == ')')) {
            return std::nullopt;
        }
    }
    std::string international;
    if (plus) {
        // The 00 prefix must be tried before the single 0: "0044123456" has ten digits and would
        // otherwise pass for a national number.
        international = digits;
    } else if (digits.starts_with("00")) {
        international = digits.substr(2);
    } else if (digits.starts_with("0") && (digits.size() == 9 || digits.size() == 10)) {
        // "09/234.56.78" leaves 092345678, nine digits, and becomes 3292345678.
        international = "32" + digits.substr(1);  // Belgian: the trunk 0 gives way to 32
    } else {
        return std::nullopt;
    }
    if (international.size() < 9 || international.size() > 15) {
        return std::nullopt;
    }
    return PhoneNumber{"+" + international, international.starts_with("324")};
}

bool is_platform_email(std::string_view text) {
    // The split is at the first @; a second one lands in the domain, where neither character test
    // accepts it.
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const auto local = text.substr(0, at);
    const bool local_ok = std::all_of(local.begin(), local.end(), [](char c) {
        return is_letter(c) || is_digit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
    });
    const auto domain = text.substr(at + 1);
    // The last dot sets off the top-level part: "b.co.uk" gives host "b.co" and top "uk".
    const auto dot = domain.rfind('.');
    if (!local_ok || dot == std::string_view::npos || dot == 0) {
        return false;
    }
    const auto host = domain.substr(0, dot);
    const auto top = domain.substr(dot + 1);
    const bool host_ok = std::all_of(host.begin(), host.end(), [](char c) {
        return is_letter(c) || is_digit(c) || c == '.' || c == '-';
    });
    return host_ok && top.size() >= 2 && std::all_of(top.begin(), top.end(), is_letter);
}

bool is_ssin(std::string_view text) {
    // This must come first, since two_digits reads fixed positions up to index 10.
    if (text.size() != 11 || !all_digits(text)) {
        return false;
    }
    const int month = two_digits(text, 2);
    const int day = two_digits(text, 4);
    const int check = two_digits(text, 9);
    const bool month_ok = month <= 12 || (month >= 20 && month <= 32) || (month >= 40 && month <= 52);
    return month_ok && day <= 31 && check <= 97;
}

bool is_organisation_cbein(std::string_view text) {
    return text.size() == 10 && all_digits(text) && (text[0] == '0' || text[0] == '1' || text[0] == '9');
}

bool is_person_cbein(std::string_view text) {
    return text.size() == 10 && all_digits(text) && (text[0] == '0' || text[0] == '1');
}

bool is_tin(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_letter(c) || is_digit(c); });
}

std::string identification_digits(const CellValue& value, std::size_t width) {
    if (is_none(value)) {
        return {};
    }
    std::string digits = value.is_integer() && value.as_integer() >= 0
                             ? std::to_string(value.as_integer())
                             : without_separators(trimmed(value_text(value)));
    // Digits that came as text are padded too. With width 10, 123456789 becomes "0123456789"; an
    // empty, longer or non-numeric result stays as it is.
    if (!digits.empty() && digits.size() < width && all_digits(digits)) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

std::string compact_tin(const CellValue& value) {
    if (is_none(value)) {
        return {};
    }
    return without_separators(trimmed(value_text(value)));
}

std::string zone_text(const CellValue& value) {
    if (is_none(value)) {
        return {};
    }
    return trimmed(value_text(value));
}

}  // namespace fiche::jsonl
