// libFuzzer target for the xlsx reader: whatever the bytes, opening the
// workbook, reading its general data and walking its lines (twice, as the
// validation pass and the line pass do) either works or throws InputError.
// Anything else (a crash, a sanitizer report, another exception, a hang) is
// a defect.

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_package.h"
#include "xlsx/input_error.h"
#include "form/input_workbook.h"

namespace {

// Both walks must give the same lines: the reader streams the sheet anew each time.
struct WalkSummary {
    std::int64_t lines = 0;
    std::int64_t last_row = 0;
    std::size_t filled = 0;
    friend bool operator==(const WalkSummary&, const WalkSummary&) = default;
};

WalkSummary walk(const fiche::InputWorkbook& workbook) {
    WalkSummary summary;
    workbook.for_each_line([&](std::int64_t row, const fiche::Line& line) {
        ++summary.lines;
        summary.last_row = row;
        for (const fiche::CellValue& value : line)
            if (!value.is_empty()) ++summary.filled;
    });
    return summary;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fiche::fuzz::scratch_folder() / "input.xlsx";
    if (!fiche::fuzz::write_package(file, data, size)) return 0;
    try {
        const fiche::InputWorkbook workbook = fiche::InputWorkbook::open(file);
        const fiche::GeneralData& general = workbook.general_data();
        (void)general;
        const std::int64_t last_row = workbook.last_row();
        const WalkSummary first = walk(workbook);
        const WalkSummary second = walk(workbook);
        if (!(first == second)) std::abort();
        // The walk covers rows first_line_row .. last_row, one line each.
        const std::int64_t expected = last_row >= fiche::first_line_row ? last_row - fiche::first_line_row + 1 : 0;
        if (first.lines != expected || (first.lines > 0 && first.last_row != last_row)) std::abort();
    } catch (const fiche::InputError&) {
        // A refusal with a message is the right answer to a bad file.
    }
    return 0;
}
