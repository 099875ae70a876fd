#pragma once
// Print rows of the kind a real declaration yields: the declarant's details
// on every row, a person or a company with an address, one or several
// amounts. The same index always gives the same row.

#include <cstdint>

#include "printmerge/print_row.h"

namespace zip_spike {

fiche::Lijn sample_lijn(std::int64_t index);

}  // namespace zip_spike
