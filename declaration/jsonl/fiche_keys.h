#pragma once
// The keys of a 2026 declaration. The platform stores every fiche and
// resource under the key the sender gives it, and a later sending with the
// same key replaces what it stored; so a workbook sent again must produce the
// same keys, and keys must never collide between declaring parties or years
// (they are unique per sender, whatever the year).
//
// Scheme, for the declaring party with enterprise number E and the year 2026:
//   contact             E-2026-contact
//   declaring party     E-2026-schuldenaar
//   beneficiary         E-2026-verkrijger-ID
//   fiche               E-2026-28150-ID-N    (unless the line gives its own key)
// where ID identifies the beneficiary:
//   nnNNNNNNNNNNN       national number (natural person)
//   kboNNNNNNNNNN       enterprise number (legal person, or a natural person
//                       without national number)
//   tinTIN-HHHHHHHHHHHH fiscal identification abroad, with a digest of the name
//                       and first names (two people may share a foreign TIN
//                       format but not both TIN and name)
//   naam-HHHHHHHHHHHHHHHH none of these: a digest of name, first names, birth
//                       date, street, postcode, city and country
// and N counts the lines of that beneficiary with a derived key, 1 for its
// first line in the sheet, 2 for its second, and so on. The digest is FNV-1a
// 64 over the UTF-8 text as read (blanks at both ends removed), in hex: the
// same on every machine and in every run.
//
// Such a key stays the same as long as the beneficiary's identification and
// the order of its own lines stay the same; a line whose key must survive any
// reordering takes an own key in the key column.

#include <cstdint>
#include <string>
#include <string_view>

#include "declaration/jsonl/declaration_2026.h"

namespace fiche::jsonl {

inline constexpr std::size_t max_key_length = 255;

std::string contact_key(std::string_view debtor_cbein);
std::string debtor_key(std::string_view debtor_cbein);

// The ID part above, from the identification the beneficiary carries.
std::string beneficiary_id(const Beneficiary& beneficiary);

std::string beneficiary_key(std::string_view debtor_cbein, std::string_view id);
std::string derived_fiche_key(std::string_view debtor_cbein, std::string_view id, int occurrence);

// FNV-1a 64 of `text`.
std::uint64_t digest(std::string_view text);
// The same as 16 lower-case hex digits.
std::string digest_hex(std::string_view text);

}  // namespace fiche::jsonl
