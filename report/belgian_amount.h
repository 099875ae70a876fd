#pragma once
// Amounts written the way a Belgian user reads them: a dot between groups
// of thousands and a comma before the cents ("12.345,67").

#include <cstdint>
#include <string>

namespace fiche {

// `cents` as euros with exactly two decimals: 0 gives "0,00", 5 gives
// "0,05", -123456 gives "-1.234,56". Every 64-bit value is written exactly.
std::string belgian_amount(std::int64_t cents);

}  // namespace fiche
