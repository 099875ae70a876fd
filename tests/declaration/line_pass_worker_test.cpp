// The line pass on a worker thread must write what the pass on the calling
// thread writes, in the same order, across many batches; a failure of the pass
// comes out of finish(), and a worker dropped half-way stops.

#include "declaration/line_pass_worker.h"
#include "declaration/xml/xml_declaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printmerge/print_row.h"

namespace fiche {
namespace {

GeneralData declarant() {
    GeneralData g;
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0014_naam = CellValue::text("Sportfederatie vzw");
    g.v0024_nationaalnr = CellValue::text("0123456789");
    g.a1007_division = CellValue::integer(1);
    return g;
}

// Lines that differ from each other, with text longer than a short string
// holds, so that reused batch buffers would show stale text.
std::vector<Line> lines(int count) {
    std::vector<Line> out;
    for (int i = 0; i < count; ++i) {
        Line line;
        line[pos_f2011_nationaalnr] = CellValue::text(std::to_string(85010100000 + i));
        line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
        line[pos_f2013_naam] = CellValue::text(i % 3 == 0 ? "Van den Broeck-Vermeulen" : "Maes");
        line[pos_f2015_adres] = CellValue::text("Kerkstraat " + std::to_string(i));
        line[pos_f2017_gemeente] = CellValue::text("Gent");
        line[pos_f2018_landwoonplaats] = CellValue::integer(150);
        if (i % 2 == 0) line[pos_f50_2060_commissies] = CellValue::real(i * 0.25);
        line[pos_f50_2064_totaal] = CellValue::real(i * 0.25);
        out.push_back(std::move(line));
    }
    return out;
}

struct Written {
    std::string text;
    std::vector<std::string> print_names;
};

TEST(LinePassWorker, WritesWhatThePassOnTheCallingThreadWrites) {
    const GeneralData general = declarant();
    const DebugLog log;  // no log: the passes keep a reference to it
    const XmlDeclarationWriter writer(general, "07-02-2024");
    // Fewer lines than a batch, exactly one batch, and many batches with a partial last one.
    for (const int count : {0, 3, static_cast<int>(LinePassWorker::lines_per_batch), 2500}) {
        const std::vector<Line> input = lines(count);

        Written direct;
        const TextSink direct_out = [&](std::string_view piece) { direct.text.append(piece); };
        const PrintRowSink direct_print = [&](const Lijn& lijn) {
            direct.print_names.push_back(value_text(lijn[pos_lijn_f2013_naam]));
        };
        std::string buffer;
        LinePass pass(direct_out, buffer, writer, general, direct_print, log);

        Written background;
        const TextSink background_out = [&](std::string_view piece) { background.text.append(piece); };
        const PrintRowSink background_print = [&](const Lijn& lijn) {
            background.print_names.push_back(value_text(lijn[pos_lijn_f2013_naam]));
        };
        LinePassWorker worker(background_out, writer, general, background_print, log);

        for (std::size_t i = 0; i < input.size(); ++i) {
            const auto row = first_line_row + static_cast<std::int64_t>(i);
            pass.line(row, input[i]);
            worker.line(row, input[i]);
        }
        const LinePassFigures figures = worker.finish();

        EXPECT_EQ(background.text, direct.text) << count << " lines";
        EXPECT_EQ(background.print_names, direct.print_names) << count << " lines";
        EXPECT_EQ(figures.aantal_lijnen, count);
        EXPECT_EQ(figures.som_volgnummers, pass.figures().som_volgnummers);
        EXPECT_EQ(figures.som_totaalcontrole, pass.figures().som_totaalcontrole);
    }
}

TEST(LinePassWorker, AFailureOfThePassComesOutOfFinishAndStopsTheLines) {
    const GeneralData general = declarant();
    const DebugLog log;  // no log: the passes keep a reference to it
    const XmlDeclarationWriter writer(general, "07-02-2024");
    std::vector<Line> input = lines(1000);
    input[700][pos_f50_2063_kosten] = CellValue::real(1e17);  // no room in 64-bit cents

    std::size_t print_rows = 0;
    const TextSink out = [](std::string_view) {};
    const PrintRowSink print = [&](const Lijn&) { ++print_rows; };
    LinePassWorker worker(out, writer, general, print, log);
    for (std::size_t i = 0; i < input.size(); ++i)
        worker.line(first_line_row + static_cast<std::int64_t>(i), input[i]);
    EXPECT_THROW(worker.finish(), AmountOverflow);
    EXPECT_EQ(print_rows, 700u) << "the lines before the failing one, and none after it";
}

TEST(LinePassWorker, ASinkFailureComesOutOfFinish) {
    const GeneralData general = declarant();
    const DebugLog log;  // no log: the passes keep a reference to it
    const XmlDeclarationWriter writer(general, "07-02-2024");
    const TextSink out = [](std::string_view) { throw std::runtime_error("schijf vol"); };
    const PrintRowSink print = [](const Lijn&) {};
    LinePassWorker worker(out, writer, general, print, log);
    for (const Line& line : lines(10)) worker.line(first_line_row, line);
    EXPECT_THROW(worker.finish(), std::runtime_error);
}

}  // namespace
}  // namespace fiche
