#pragma once
// The 281.50 form of one income year: everything that may differ from one
// year to the next, in one value. The run looks its year up here; validation,
// the declaration and the templates read the year's entry instead of knowing
// the year themselves.
//
// A year that keeps the form of an earlier one is one more entry in the table
// of form_year.cpp (its own allowed value for C3 in schema_tables.cpp); a year
// with another declaration format names another DeclarationFormat, and the
// declaration layer adds the writer for it.

#include <span>
#include <string_view>

#include "form/schema.h"

namespace fiche {

// Which writer makes the declaration file.
enum class DeclarationFormat {
    belcotax_xml,  // the Verzendingen XML document with its closing totals
    json_lines,    // the JSON Lines of the renewed platform (from 2026): resources, fiches, deletions
};

// How the checks the tax platform itself applies are reported.
enum class PlatformChecks { warnings, errors };

// The parameters of the cross-field checks of a line.
struct LineCheckParameters {
    // Without a national number, identification asks for this column as the
    // post code (0-based position in the line), named by this field.
    int identification_postcode_pos;
    std::string_view identification_postcode_field;
    // For a beneficiary living abroad (a country code other than 0 or 150 in
    // column I), the post code column asked for instead; -1 when the year
    // asks every beneficiary for the Belgian one.
    int abroad_postcode_pos = -1;
    std::string_view abroad_postcode_field{};
};

struct FormYear {
    int income_year;
    std::span<const SchemaEntry> general_schema;  // in the order the general data is judged
    std::span<const SchemaEntry> line_schema;     // columns A to X
    LineCheckParameters line_checks;
    DeclarationFormat declaration_format;
    PlatformChecks platform_checks;
    std::string_view income_year_hint;  // the template's hint beside C3
};

inline constexpr int default_income_year = 2023;

// The form of `income_year`; nullptr for a year the tool does not know.
const FormYear* find_form_year(int income_year);

// The form of a year the tool knows; asking for another is a programming
// error (std::logic_error): callers check user input with find_form_year.
const FormYear& form_year(int income_year);

// The years the tool knows, in ascending order.
std::span<const FormYear> form_years();

}  // namespace fiche
