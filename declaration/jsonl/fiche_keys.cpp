/*
 * Builds declaration keys purely from the arguments and the fixed income year, so equal input
 * gives equal keys. The result of beneficiary_id is meant as the id of beneficiary_key and
 * derived_fiche_key; counting occurrences is left to the caller.
 */
#include "declaration/jsonl/fiche_keys.h"

#include <cstdio>

namespace fiche::jsonl {

namespace {

std::string prefix(std::string_view debtor_cbein) {
    return std::string(debtor_cbein) + "-" + std::to_string(income_year_2026) + "-";
}

// Fields of a digest are joined by the unit separator, which no cell text
// can make ambiguous in practice and which keeps "ab"+"c" apart from "a"+"bc".
constexpr char field_separator = '\x1f';

}  // namespace

std::uint64_t digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    // Unsigned bytes matter: a signed char above 127 would be sign-extended in the XOR and change
    // the hash of non-ASCII text.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string digest_hex(std::string_view text) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(digest(text)));
    return buffer;
}

std::string contact_key(std::string_view debtor_cbein) { return prefix(debtor_cbein) + "contact"; }

std::string debtor_key(std::string_view debtor_cbein) { return prefix(debtor_cbein) + "schuldenaar"; }

// The first identification present wins, so someone with both ssin and cbein is known by ssin.
// Another order would change existing keys.
std::string beneficiary_id(const Beneficiary& b) {
    if (!b.ssin.empty()) {
        return "nn" + b.ssin;
    }
    if (!b.cbein.empty()) {
        return "kbo" + b.cbein;
    }
    std::string names = b.name;
    for (const auto& first : b.first_names) {
        names += field_separator;
        names += first;
    }
    if (!b.tin.empty()) {
        return "tin" + b.tin + "-" + digest_hex(names).substr(0, 12);
    }
    // Birth date and address count only here, so a corrected street changes this ID but not one
    // based on a number.
    const std::string identity = names + field_separator + b.birth_date + field_separator + b.address.street +
                                 field_separator + b.address.postcode + field_separator + b.address.city +
                                 field_separator + b.address.country;
    return "naam-" + digest_hex(identity);
}

std::string beneficiary_key(std::string_view debtor_cbein, std::string_view id) {
    return prefix(debtor_cbein) + "verkrijger-" + std::string(id);
}

std::string derived_fiche_key(std::string_view debtor_cbein, std::string_view id, int occurrence) {
    return prefix(debtor_cbein) + "28150-" + std::string(id) + "-" + std::to_string(occurrence);
}

}  // namespace fiche::jsonl
