#pragma once
// The JSON objects of the 2026 declaration, one per line, and their text.
//
// An object holds its amounts as whole cents (JSON integers): that is the
// form in which the schema check judges them exactly (see schema_check.h).
// Only line_text turns them into euros, digit by digit, so the file carries
// 12.5 for 1250 cents and 1250 for 125000, never a binary-float 12.499999.

#include <string>

#include <nlohmann/json.hpp>

#include "declaration/jsonl/declaration_2026.h"

namespace fiche::jsonl {

inline constexpr const char* contact_schema = "urn:r:d:c:1";
inline constexpr const char* organisation_schema = "urn:r:d:o:1";
inline constexpr const char* person_schema = "urn:r:d:p:1";
inline constexpr const char* fiche_schema_2026 = "urn:f:d:2026:50:2";
inline constexpr const char* delete_fiche_schema = "urn:f:x:1";

nlohmann::json contact_object(const Contact& contact);
nlohmann::json debtor_object(const Debtor& debtor);
// The beneficiary and fiche lines as objects: the reference form. A
// conversion writes these two straight from the plain values
// (plain_lines.h) and judges them as flat lines (flat_fiche_lines.h); the
// tests and bench/schema_check.cpp hold both to these objects, which are
// built independently of them on purpose.
nlohmann::json beneficiary_object(const Beneficiary& beneficiary);
// `contact_key` and `debtor_key` are the keys of the resource lines the fiche
// points at (c and d); b is the beneficiary's key.
nlohmann::json fiche_object(const Fiche& fiche, const std::string& contact_key, const std::string& debtor_key);
nlohmann::json deletion_object(const Deletion& deletion);

// True for the fiche zones that are amounts in euros ("2060" ... "2068").
bool is_amount_zone(const std::string& name);

// One line of the file, with its "\n": the object's members in key order,
// texts as UTF-8, the amount zones of a fiche as euros. Throws
// nlohmann::json::type_error when a text is not valid UTF-8.
std::string line_text(const nlohmann::json& object);

}  // namespace fiche::jsonl
