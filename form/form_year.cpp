/*
 * Keeps the constant table of income years and its lookups. The throwing lookup goes through the
 * one returning nullptr, so both accept the same years. Results point into the table, which lasts
 * as long as the program.
 */
#include "form/form_year.h"

#include <array>
#include <stdexcept>
#include <string>

#include "form/form_layout.h"

namespace fiche {
namespace {

// The abroad position keeps its default of -1, so everyone is asked for column G.
constexpr LineCheckParameters checks_2023{pos_f2016_postcodebelgisch, "f2016_postcodebelgisch"};
// From 2024 on the platform asks a beneficiary abroad for the foreign post code.
constexpr LineCheckParameters checks_from_2024{pos_f2016_postcodebelgisch, "f2016_postcodebelgisch",
                                               pos_f2112_buitenlandspostnummer, "f2112_buitenlandspostnummer"};

// Keep the years ascending, since form_years hands the table out as it stands; a new entry also
// raises the array size.
const std::array<FormYear, 4> years{{
    {2023, schema_algemeen, schema_28150, checks_2023, DeclarationFormat::belcotax_xml, PlatformChecks::warnings,
     "2023 (als getal)"},
    {2024, schema_algemeen_2024, schema_28150, checks_from_2024, DeclarationFormat::belcotax_xml,
     PlatformChecks::errors, "2024 (als getal)"},
    {2025, schema_algemeen_2025, schema_28150, checks_from_2024, DeclarationFormat::belcotax_xml,
     PlatformChecks::errors, "2025 (als getal)"},
    {2026, schema_algemeen_2026, schema_28150, checks_from_2024, DeclarationFormat::json_lines,
     PlatformChecks::errors, "2026 (als getal)"},
}};

}  // namespace

const FormYear* find_form_year(int income_year) {
    for (const FormYear& year : years)
        if (year.income_year == income_year) return &year;
    return nullptr;
}

const FormYear& form_year(int income_year) {
    // 2022 gives nullptr here and falls through to the throw.
    if (const FormYear* year = find_form_year(income_year)) return *year;
    throw std::logic_error("geen formulier voor inkomstenjaar " + std::to_string(income_year));
}

std::span<const FormYear> form_years() { return years; }

}  // namespace fiche
