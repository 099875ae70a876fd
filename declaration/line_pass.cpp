/*
 * Turns each sheet line into a record, a print row and an update of the running figures.
 * LinePass::line does the work for one line, and run_line_pass drives it over a whole sheet.
 * Sequence numbers come from the count of lines so far, so lines must arrive in sheet order.
 */
#include "declaration/line_pass.h"

#include "base/checked_arithmetic.h"

#include "printmerge/print_row.h"

namespace fiche {

LinePass::LinePass(const TextSink& out, std::string& buffer, const DeclarationWriter& writer,
                   const GeneralData& general, const PrintRowSink& print_row, const DebugLog& log)
    : out_(out), buffer_(buffer), general_(general), print_row_(print_row), log_(log), writer_(writer),
      lijn_(init_lijn()) {}

void LinePass::line(std::int64_t row, const Line& line) {
    const std::int64_t volgnr = figures_.aantal_lijnen + 1;
    // The third line gets number 3 and takes the sum from 3 to 6. The count advances only once
    // that sum has fitted.
    if (add_overflows(figures_.som_volgnummers, volgnr, &figures_.som_volgnummers))
        throw AmountOverflow("De som van de volgnummers is te groot voor één aangifte.");
    figures_.aantal_lijnen = volgnr;

    // The JSONL writer appends to the buffer, so without this the previous record would go out
    // again.
    buffer_.clear();
    const std::int64_t totaalcontrole = writer_.fiche(buffer_, line, row, volgnr, log_);
    if (add_overflows(figures_.som_totaalcontrole, totaalcontrole, &figures_.som_totaalcontrole))
        throw AmountOverflow("De som van de controletotalen is te groot voor één aangifte.");
    // Reached only when the control total fitted. The record may be empty, as when the JSONL
    // writer refuses a line.
    out_(buffer_);

    fill_lijn(lijn_, general_, volgnr, line);
    print_row_(lijn_);
}

LinePassFigures run_line_pass(const TextSink& out, std::string& buffer, const DeclarationWriter& writer,
                              const GeneralData& general, const LineSheet& lines, const PrintRowSink& print_row,
                              const DebugLog& log) {
    LinePass pass(out, buffer, writer, general, print_row, log);
    lines.for_each_line([&](std::int64_t row, const Line& line) { pass.line(row, line); });
    return pass.figures();
}

}  // namespace fiche
