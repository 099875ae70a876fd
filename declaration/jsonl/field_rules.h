#pragma once
// The rules the 2026 format sets on single values, and the conversions that
// turn a workbook value into the form a JSON line takes. Pure functions: no
// messages here (see field_checks.h), only answers.

#include <optional>
#include <string>
#include <string_view>

#include "declaration/jsonl/declaration_2026.h"
#include "base/cell_value.h"

namespace fiche::jsonl {

// The country of residence as a three-digit INS code. The workbook holds the
// code of the XML years: 0 for Belgium, otherwise the INS code, also written
// with the leading zeros of the five-digit form (00111 France). 150 is taken
// as Belgium too. An integer or a text of digits; anything else, and any
// code outside 101..999 once the leading zeros are gone, is unknown (empty).
std::optional<std::string> ins_country(const CellValue& value);

struct PhoneNumber {
    std::string international;  // "+3292345678"
    bool mobile = false;        // a Belgian mobile number (+324...)
};

// A phone number as people write it ("092345678", "09 234 56 78",
// "09/234.56.78", "0475 12 34 56", "+32 9 234 56 78", "0032 9 ...") in the
// "+" form with 9 to 15 digits. A national number without the leading 0, or
// any letter, cannot be made international (empty).
std::optional<PhoneNumber> international_phone(std::string_view written);

// ^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$
bool is_platform_email(std::string_view text);

// The national number pattern of the person resource (i.ssin): 11 digits, a
// month 00-12, 20-32, 40-52, a day up to 31, a check number up to 97.
bool is_ssin(std::string_view text);

// Enterprise numbers: ^[019][0-9]{9}$ for an organisation, ^[0-1][0-9]{9}$
// for a natural person.
bool is_organisation_cbein(std::string_view text);
bool is_person_cbein(std::string_view text);

// ^[a-zA-Z0-9]*$ and not empty.
bool is_tin(std::string_view text);

// The digits of a national or enterprise number as the platform wants them:
// separators (blanks, dots, hyphens, slashes) dropped, and a number that the
// spreadsheet stored as an integer padded with the leading zeros it lost, to
// `width` digits. A text keeps whatever else it holds, so the pattern check
// still sees it. "None" for an empty value is turned into "".
std::string identification_digits(const CellValue& value, std::size_t width);

// A fiscal identification with its separators (blanks, dots, hyphens,
// slashes) dropped.
std::string compact_tin(const CellValue& value);

// The text of a value for a text zone: the value text, "" when empty (or the
// text "None"), blanks at both ends removed.
std::string zone_text(const CellValue& value);

}  // namespace fiche::jsonl
