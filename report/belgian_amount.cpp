#include "report/belgian_amount.h"

#include <algorithm>

namespace fiche {

std::string belgian_amount(std::int64_t cents) {
    // Work on the magnitude as unsigned, so that the most negative value has one.
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t euros = magnitude / 100;
    const auto rest = static_cast<unsigned>(magnitude % 100);

    // Built from the right: cents, comma, then the euro digits in groups of three.
    std::string reversed;
    reversed.push_back(static_cast<char>('0' + rest % 10));
    reversed.push_back(static_cast<char>('0' + rest / 10));
    reversed.push_back(',');
    std::uint64_t left = euros;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed.push_back('.');
        reversed.push_back(static_cast<char>('0' + left % 10));
        left /= 10;
        ++digits;
    } while (left > 0);
    if (negative) reversed.push_back('-');
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

}  // namespace fiche
