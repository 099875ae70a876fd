#pragma once
// The fiche and beneficiary lines stored for the schema check (flat_lines.h):
// the members of fiche_object() and beneficiary_object() of json_lines.h,
// present and absent alike, in the same order, amounts as whole cents.

#include <cstdint>
#include <string_view>

#include "declaration/jsonl/declaration_2026.h"
#include "declaration/jsonl/flat_lines.h"

namespace fiche::jsonl {

// The index of the stored line's node.
std::uint32_t add_fiche_line(FlatLines& lines, const Fiche& fiche, std::string_view contact_key,
                             std::string_view debtor_key);
std::uint32_t add_beneficiary_line(FlatLines& lines, const Beneficiary& beneficiary);

}  // namespace fiche::jsonl
