#pragma once
// Belgian identity numbers as the Belcotax platform checks them: the
// national number of the national register (and the bis number of the
// register of the Crossroads Bank) and the enterprise number of the KBO/BCE.
// Pure arithmetic on the digits; where the digits come from is the caller's.

#include <cstdint>
#include <string_view>
#include <vector>

namespace fiche::platform {

enum class NumberFault {
    wrong_length,       // not exactly the required number of digits 0-9 (dots, blanks, letters included)
    wrong_first_digit,  // enterprise number: the first digit is neither 0 nor 1
    month_out_of_range, // national number: digits 3-4 not 00-12, 20-32 or 40-52
    day_out_of_range,   // national number: digits 5-6 not 00-31
    wrong_check_digits, // the last two digits are not 97 minus the remainder modulo 97
};

// 97 minus the remainder of `first_nine` (the first nine digits as a number)
// modulo 97; for a birth from 2000 on, the register puts a 2 before the nine
// digits first (2 000 000 000 + first_nine). Always 1 to 97.
int national_number_check_digits(std::uint32_t first_nine, bool born_from_2000);

// 97 minus the remainder of the first eight digits modulo 97. Always 1 to 97.
int enterprise_number_check_digits(std::uint32_t first_eight);

// The faults of a national number of 11 digits YYMMDDSSSCC. A wrong length
// is the only fault reported for text that is not 11 digits. The month
// admits 00 (unknown), 20-32 and 40-52 (bis numbers: month plus 20 when the
// sex was unknown at registration, plus 40 when it was known; 20 and 40 for
// an unknown month); the day admits 00 (unknown). The check digits may
// follow either rule: the number itself does not tell the century.
std::vector<NumberFault> national_number_faults(std::string_view digits);

// The faults of an enterprise number of 10 digits: first digit 0 or 1, the
// last two digits the check digits of the first eight. A wrong length is the
// only fault reported for text that is not 10 digits.
std::vector<NumberFault> enterprise_number_faults(std::string_view digits);

}  // namespace fiche::platform
