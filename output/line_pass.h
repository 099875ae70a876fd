#pragma once
// The line pass: one Fiche28150 per line of the line sheet, in row order,
// each followed by the print row of the same line, and the three figures the
// closing records need.

#include <string>

#include "output/declaration.h"

namespace fiche {

// Walks `lines` once. Each record goes to `out` in one piece (built in
// `buffer`, which is reused so that a million lines do not allocate a
// million times); `print_row` is called right after the line's record.
// Throws AmountOverflow when an amount or a sum does not fit 64 bits.
LinePassFigures run_line_pass(const TextSink& out, std::string& buffer, const GeneralData& general,
                              const LineSheet& lines, const PrintRowSink& print_row, const DebugLog& log);

}  // namespace fiche
