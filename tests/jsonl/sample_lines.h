#pragma once
// Fiches and beneficiaries with every member given, and texts that test how a
// line is written: escapes, control characters, non-ASCII, invalid UTF-8.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "declaration/jsonl/declaration_2026.h"

namespace fiche::jsonl::test {

inline const std::vector<std::string> tricky_texts = {
    "",
    "Janssens",
    "a \"quoted\" name",
    "back\\slash",
    "line\nbreak\ttab\r",
    std::string("\x01\x1f\x7f", 3),
    std::string("nul\0inside", 10),
    "Brûlé-Œuvre",
    "\xF0\x9F\x98\x80 and \xE2\x82\xAC",
    "\xC3(",          // invalid UTF-8: a lead byte without its continuation
    "\xED\xA0\x80",   // a UTF-16 surrogate encoded as UTF-8
    "tail \xE2\x82",  // cut off
};

inline Fiche full_fiche() {
    Fiche f;
    f.row = 7;
    f.key = "k-7";
    f.beneficiary.key = "b-1";
    FicheZones& z = f.zones;
    z.sequence = "3";
    z.nihil = false;
    z.commissions = 0;
    z.fees = 1250;
    z.benefits = 7;
    z.costs = 30;
    z.paid = 123456789;
    z.sport = -1;
    z.trainers = std::numeric_limits<std::int64_t>::max();
    z.comment = "toelichting";
    z.nature = "aard";
    z.profession = "beroep";
    z.correction = true;
    return f;
}

inline Beneficiary full_person() {
    Beneficiary b;
    b.key = "p-1";
    b.ssin = "85073100155";
    b.cbein = "0412345678";
    b.tin = "DE123";
    b.name = "Janssens";
    b.first_names = {"Jan", "Piet"};
    b.birth_date = "1985-07-31";
    b.birthplace = "Gent";
    b.address = Address{"Straat 1", "9000", "Gent", "150"};
    return b;
}

}  // namespace fiche::jsonl::test
