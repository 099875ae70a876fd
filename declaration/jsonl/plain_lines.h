#pragma once
// The text of the fiche and beneficiary lines written straight from the plain
// values, without building a JSON object first: these are the lines of which
// a declaration has one or two per workbook line. The bytes are those of
// line_text(fiche_object(...)) and line_text(beneficiary_object(...)) of
// json_lines.h: the members in the same (sorted) order, the same escapes,
// amounts as euros.

#include <string>
#include <string_view>

#include "declaration/jsonl/declaration_2026.h"

namespace fiche::jsonl {

// Appends the fiche's line with its "\n". Throws nlohmann::json::type_error
// when a text is not valid UTF-8; `out` then holds part of a line.
void append_fiche_line(std::string& out, const Fiche& fiche, std::string_view contact_key, std::string_view debtor_key);

// Appends the beneficiary's resource line with its "\n"; throws as above.
void append_beneficiary_line(std::string& out, const Beneficiary& beneficiary);

}  // namespace fiche::jsonl
