#pragma once
// The members of a 2026 fiche line, in the order the file writes them (by
// name): the one place that lists them. The line's text (plain_lines.h) and
// its flat form for the schema check (flat_fiche_lines.h) are both made
// through it, so the two can never disagree on a zone.
//
// `Members` offers text(name, value), text_if_given(name, value) (left out
// when empty) and amount_if_given(name, cents) (left out when not given).

#include <string_view>

#include "declaration/jsonl/declaration_2026.h"
#include "declaration/jsonl/json_lines.h"

namespace fiche::jsonl {

template <class Members>
void put_fiche_members(Members& f, const Fiche& fiche, std::string_view contact_key, std::string_view debtor_key) {
    const FicheZones& z = fiche.zones;
    f.text("$s", fiche_schema_2026);
    f.text_if_given("2010", z.sequence);
    if (z.nihil) {
        f.text("2031", *z.nihil ? "1" : "0");
    }
    f.amount_if_given("2060", z.commissions);
    f.amount_if_given("2061", z.fees);
    f.amount_if_given("2062", z.benefits);
    f.amount_if_given("2063", z.costs);
    f.amount_if_given("2065", z.paid);
    f.amount_if_given("2066", z.sport);
    f.amount_if_given("2067", z.trainers);
    f.text_if_given("2099", z.comment);
    f.text_if_given("2103", z.nature);
    f.text_if_given("2107", z.profession);
    if (z.correction) {
        f.text("2205", "3");
    }
    f.text("b", fiche.beneficiary.key);
    f.text("c", contact_key);
    f.text("d", debtor_key);
    f.text("k", fiche.key);
}

}  // namespace fiche::jsonl
