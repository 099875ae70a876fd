#include "app/progress_along_lines.h"

namespace fiche {

void stop_if_cancelled(RunProgress& progress) {
    if (progress.cancelled()) throw RunCancelled{};
}

void ProgressAlongLines::line(std::int64_t row) {
    if (lines_++ % lines_per_report != 0) return;
    // A claim the walk has gone past was wrong: better no total than one
    // that the bar overruns.
    if (last_row_ && *last_row_ < row) last_row_.reset();
    progress_.reading(workbook_, row, last_row_);
    stop_if_cancelled(progress_);
}

}  // namespace fiche
