#include "validation/platform/year_rules.h"

#include <stdexcept>
#include <string>

namespace fiche::platform {
namespace {

// The XML years share one brochure: its commented length hints are the same
// in the 2023, 2024 and 2025 packages (address of the declaring party 32,
// of a beneficiary 150, amounts 11 digits in cents). The JSON Lines format of
// 2026 allows 100 characters of street in an address and sets no digit limit.
constexpr std::size_t xml_beneficiary_address = 150;
constexpr std::size_t xml_sender_address = 32;
constexpr int xml_amount_cent_digits = 11;
constexpr std::size_t json_street = 100;
constexpr int first_json_year = 2026;
constexpr int first_year_of_errors = 2024;

}  // namespace

bool is_supported_income_year(int income_year) {
    return income_year >= first_supported_income_year && income_year <= last_supported_income_year;
}

YearRules year_rules(int income_year) {
    if (!is_supported_income_year(income_year))
        throw std::out_of_range("no platform rules for income year " + std::to_string(income_year));
    YearRules rules;
    rules.income_year = income_year;
    rules.severity = income_year >= first_year_of_errors ? Severity::error : Severity::warning;
    if (income_year >= first_json_year) {
        rules.beneficiary_address_length = json_street;
        rules.sender_address_length = json_street;
        rules.amount_cent_digits = 0;
    } else {
        rules.beneficiary_address_length = xml_beneficiary_address;
        rules.sender_address_length = xml_sender_address;
        rules.amount_cent_digits = xml_amount_cent_digits;
    }
    return rules;
}

const char* report_name(Severity severity) {
    return severity == Severity::warning ? warnings_report_name : errors_report_name;
}

}  // namespace fiche::platform
