#pragma once
// A cell of the line sheet as the error report names it: the sheet row and
// the 0-based position of the column within the line. Its coordinate text,
// "(5,3)", is made only when a failure is written.

#include <cstdint>
#include <string>

#include "base/cell_value.h"

namespace fiche {

struct CellPosition {
    std::int64_t rij = 0;
    int col = 0;

    std::string text() const { return Geef_coordinate(rij, col); }
};

}  // namespace fiche
