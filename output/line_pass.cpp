/*
 * Drives a single walk over the line sheet, in which a line gets its number, then its record, then
 * its print row, while the count and two sums gather in the figures returned at the end. When an
 * exception stops the walk, records of earlier lines have already gone to the sinks.
 */
#include "output/line_pass.h"

#include "output/fiche_record.h"
#include "output/print_row.h"

namespace fiche {

LinePassFigures run_line_pass(const TextSink& out, std::string& buffer, const GeneralData& general,
                              const LineSheet& lines, const PrintRowSink& print_row, const DebugLog& log) {
    const FicheRecordWriter writer(general);
    LinePassFigures figures;
    // One print row for the whole pass; fill_lijn sets every slot anew per line.
    Lijn lijn = init_lijn();

    lines.for_each_line([&](std::int64_t row, const Line& line) {
        // Numbers run from 1 without gaps, whatever the sheet row; after three lines
        // som_volgnummers is 1 + 2 + 3 = 6.
        const std::int64_t volgnr = figures.aantal_lijnen + 1;
        if (__builtin_add_overflow(figures.som_volgnummers, volgnr, &figures.som_volgnummers))
            throw AmountOverflow("De som van de volgnummers is te groot voor één aangifte.");
        figures.aantal_lijnen = volgnr;

        buffer.clear();
        const std::int64_t totaalcontrole = writer.append(buffer, line, row, volgnr, log);
        if (__builtin_add_overflow(figures.som_totaalcontrole, totaalcontrole, &figures.som_totaalcontrole))
            throw AmountOverflow("De som van de controletotalen is te groot voor één aangifte.");
        out(buffer);

        fill_lijn(lijn, general, volgnr, line);
        print_row(lijn);
    });
    return figures;
}

}  // namespace fiche
