#pragma once
// How the platform sees single cells of a line: the kind of person, where the
// beneficiary lives, the digits and amounts as the declaration carries them.
// Each function judges the value as read, the way the declaration writer
// turns it into the file that the platform receives.

#include <cstdint>
#include <optional>
#include <string>

#include "base/cell_value.h"

namespace fiche::platform {

enum class PersonKind { natural, legal, unknown };

// Column C: 1 a natural person, 2 a legal person (an integer or a real of
// that value, or a boolean true for 1); anything else is unknown and left to
// the field schema.
PersonKind person_kind(const CellValue& f50_2030_aardpersoon);

enum class Residence { belgium, abroad, unknown };

// Column I holds the country code: 0 is Belgium, and so is 150, the INS code
// of Belgium that the 2026 format uses and that workbooks carry. Any other
// filled code is abroad. Without a country a filled foreign post code
// (column J) still says abroad; without both nothing is known.
Residence residence(const CellValue& f2018_landwoonplaats, const CellValue& f2112_buitenlandspostnummer);

// Filled in as the platform sees it: not empty, not the text "None" (which
// the writers leave out), not only blanks.
bool is_filled_in(const CellValue& value);

// A Belgian post code as the declaration writes it: four digits, 1000 to 9999.
// A real (written with ".0") is none.
bool is_belgian_postcode(const CellValue& value);

// The digits the declaration carries for an identity number: the value text
// when it consists of the digits 0-9 only, with zeros put before it up to
// `pad_to` digits (0: none), as the writer pads the national number of a
// line. Nothing for any other value (a real, a text with dots or blanks).
std::optional<std::string> written_digits(const CellValue& value, std::size_t pad_to);

// The amount in cents as the declaration writes it: an integer times 100, a
// real times 100 rounded to the nearest cent (ties to even). Nothing for a
// value that is no number, or does not fit 64 bits.
std::optional<std::int64_t> amount_in_cents(const CellValue& value);

// A number whose amount in cents is below zero.
bool is_negative_amount(const CellValue& value);

// A number whose amount in cents has more than `max_digits` digits, or does
// not fit at all. Never true for `max_digits` 0 (no limit).
bool has_too_many_cent_digits(const CellValue& value, int max_digits);

}  // namespace fiche::platform
