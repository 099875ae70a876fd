/*
 * Judges the digits of national and enterprise numbers and returns the list of faults, empty for a
 * correct number. Length and characters are tested first, because the later steps cut fixed
 * positions out of the text and convert them without checks of their own.
 */
#include "validation/platform/identity_numbers.h"

#include <algorithm>

namespace fiche::platform {
namespace {

constexpr std::size_t national_number_length = 11;
constexpr std::size_t enterprise_number_length = 10;

// True for empty text as well; the callers compare the length first.
bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of `text` from `first`, `count` of them, as a number.
std::uint32_t number_at(std::string_view text, std::size_t first, std::size_t count) {
    // At most nine digits are read here, up to 999999999, which fits 32 bits.
    std::uint32_t n = 0;
    for (char c : text.substr(first, count)) n = n * 10 + static_cast<std::uint32_t>(c - '0');
    return n;
}

bool month_in_register_range(std::uint32_t month) {
    // 00-12 for a national number, plus 20 or plus 40 for a bis number.
    return month <= 12 || (month >= 20 && month <= 32) || (month >= 40 && month <= 52);
}

}  // namespace

int national_number_check_digits(std::uint32_t first_nine, bool born_from_2000) {
    // For first_nine = 100 the remainder is 3 and the check digits are 94; with the 2 in front the
    // remainder is 71 and they are 26.
    const std::uint64_t base = born_from_2000 ? 2'000'000'000ULL + first_nine : first_nine;
    return 97 - static_cast<int>(base % 97);
}

int enterprise_number_check_digits(std::uint32_t first_eight) {
    // A remainder of 0 gives 97, so a number ending in 00 never passes.
    return 97 - static_cast<int>(first_eight % 97);
}

std::vector<NumberFault> national_number_faults(std::string_view digits) {
    if (digits.size() != national_number_length || !all_digits(digits)) return {NumberFault::wrong_length};

    std::vector<NumberFault> faults;
    if (!month_in_register_range(number_at(digits, 2, 2))) faults.push_back(NumberFault::month_out_of_range);
    if (number_at(digits, 4, 2) > 31) faults.push_back(NumberFault::day_out_of_range);
    const std::uint32_t first_nine = number_at(digits, 0, 9);
    const int check = static_cast<int>(number_at(digits, 9, 2));
    // A fault only when both rules fail, since either century may apply.
    if (check != national_number_check_digits(first_nine, false) &&
        check != national_number_check_digits(first_nine, true))
        faults.push_back(NumberFault::wrong_check_digits);
    return faults;
}

std::vector<NumberFault> enterprise_number_faults(std::string_view digits) {
    if (digits.size() != enterprise_number_length || !all_digits(digits)) return {NumberFault::wrong_length};

    std::vector<NumberFault> faults;
    // Faults add up from here on: a wrong first digit does not hide wrong check digits.
    if (digits.front() != '0' && digits.front() != '1') faults.push_back(NumberFault::wrong_first_digit);
    if (static_cast<int>(number_at(digits, 8, 2)) != enterprise_number_check_digits(number_at(digits, 0, 8)))
        faults.push_back(NumberFault::wrong_check_digits);
    return faults;
}

}  // namespace fiche::platform
