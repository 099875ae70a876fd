#pragma once
// What the platform accepts, per income year: how its checks weigh (warnings
// for 2023, the year the tool has always declared; errors from 2024 on, since
// the platform refuses the file anyway) and the lengths its documentation
// gives where they are tighter than the tool's own schema.

#include <cstddef>

namespace fiche::platform {

enum class Severity { warning, error };

struct YearRules {
    int income_year = 0;
    Severity severity = Severity::warning;
    // f2015_adres of a beneficiary (column F).
    std::size_t beneficiary_address_length = 0;
    // v0015_adres / a1013_adresnl of the declaring party (C10).
    std::size_t sender_address_length = 0;
    // Digits of an amount in cents in the declaration; 0 when the file format
    // sets no such limit (JSON numbers in euros).
    int amount_cent_digits = 0;
};

inline constexpr int first_supported_income_year = 2023;
inline constexpr int last_supported_income_year = 2026;

bool is_supported_income_year(int income_year);

// Throws std::out_of_range for a year outside 2023-2026: the caller settles
// the income year before it asks what the platform checks.
YearRules year_rules(int income_year);

inline constexpr const char* warnings_report_name = "Fische28150_WAARSCHUWINGEN.txt";
inline constexpr const char* errors_report_name = "Fische28150_ERROR.txt";

// The file beside the workbook that receives the platform's failures: the
// warnings file for 2023, the error report from 2024 on.
const char* report_name(Severity severity);

}  // namespace fiche::platform
