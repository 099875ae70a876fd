#pragma once
// One Fiche28150 record: the form 281.50 of one beneficiary, made from one
// line of the line sheet, with its amounts in cents and its control total.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/debug_log.h"
#include "form/input_workbook.h"

namespace fiche {

// The eight amounts of a fiche in the order of their elements and of the
// control total: 2060, 2061, 2062, 2063, 2064, 2065, 2066, 2067.
inline constexpr std::size_t fiche_amount_count = 8;

struct FicheAmounts {
    // Cents per amount; empty when the field is empty ("None").
    std::array<std::optional<std::int64_t>, fiche_amount_count> cents;
    // f50_2059_totaalcontrole: the sum of the eight, an empty one counting 0.
    // 2064 holds the sum of 2060 to 2063, so those four count twice here.
    std::int64_t totaalcontrole = 0;
};

// Converts the filled amounts of `line` (sheet row `row`) to cents and adds
// them up. Throws AmountOverflow naming the row and the field when an amount
// or the control total does not fit 64 bits, or an amount is not a number.
FicheAmounts fiche_amounts(const Line& line, std::int64_t row);

// Writes Fiche28150 elements. The children taken from the general data are
// the same in every record of a declaration, so their text is made once.
class FicheRecordWriter {
public:
    explicit FicheRecordWriter(const GeneralData& general);

    // Appends the complete element for `line` (sheet row `row`, sequence
    // number `volgnr`), logs the cents of its amounts, and returns its
    // control total. Throws AmountOverflow; nothing is appended then.
    std::int64_t append(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                        const DebugLog& log) const;

private:
    // "<Fiche28150>" and the children f2002 to f2008.
    std::string record_start_;
};

}  // namespace fiche
