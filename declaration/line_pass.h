#pragma once
// The line pass: one fiche per line of the line sheet, in row order, made by
// the year's declaration writer,
// each followed by the print row of the same line, and the three figures the
// closing records need.

#include <string>

#include "declaration/declaration_writer.h"

namespace fiche {

// The pass fed one line at a time, for a caller that walks the sheet itself
// (the conversion run, which reads the sheet once for validation and output).
// Same records, print rows, figures and failures as run_line_pass.
class LinePass {
public:
    // `out`, `buffer`, `writer`, `general`, `print_row` and `log` must outlive the pass.
    LinePass(const TextSink& out, std::string& buffer, const DeclarationWriter& writer, const GeneralData& general,
             const PrintRowSink& print_row, const DebugLog& log);

    // The next line, in row order. Throws AmountOverflow.
    void line(std::int64_t row, const Line& line);

    const LinePassFigures& figures() const { return figures_; }

private:
    const TextSink& out_;
    std::string& buffer_;
    const GeneralData& general_;
    const PrintRowSink& print_row_;
    const DebugLog& log_;
    const DeclarationWriter& writer_;
    Lijn lijn_;  // one print row for the whole pass; fill_lijn sets every slot anew per line
    LinePassFigures figures_;
};

// Walks `lines` once. Each record goes to `out` in one piece (built in
// `buffer`, which is reused so that a million lines do not allocate a
// million times); `print_row` is called right after the line's record.
// Throws AmountOverflow when an amount or a sum does not fit 64 bits.
LinePassFigures run_line_pass(const TextSink& out, std::string& buffer, const DeclarationWriter& writer,
                              const GeneralData& general, const LineSheet& lines, const PrintRowSink& print_row,
                              const DebugLog& log);

}  // namespace fiche
