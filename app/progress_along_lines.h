#pragma once
// The walk's side of the progress: every few hundred lines the rows read so
// far go to the RunProgress, and the run stops there when the user asked
// it to. Counting lines, not time, keeps it cheap (no clock per line) and
// makes where a run stops depend only on the workbook.

#include <cstdint>
#include <optional>
#include <string>

#include "app/run_progress.h"

namespace fiche {

// The user stopped the run. Thrown on the reading thread and caught by
// run_conversion alone; deliberately no std::exception, so that no handler
// of ordinary failures along the walk can take it for one.
struct RunCancelled {};

// Throws RunCancelled when `progress` says the user cancelled.
void stop_if_cancelled(RunProgress& progress);

class ProgressAlongLines {
public:
    static constexpr std::int64_t lines_per_report = 256;

    // `workbook` is the full path; `claimed_last_row` what the line sheet's
    // <dimension> claims, when it claims anything.
    ProgressAlongLines(RunProgress& progress, std::string workbook, std::optional<std::int64_t> claimed_last_row)
        : progress_(progress), workbook_(std::move(workbook)), last_row_(claimed_last_row) {}

    // Sheet row `row` has been read and judged. Reports the first line and
    // every lines_per_report-th after it; throws RunCancelled there when the
    // user asked to stop.
    void line(std::int64_t row);

private:
    RunProgress& progress_;
    const std::string workbook_;
    std::optional<std::int64_t> last_row_;
    std::int64_t lines_ = 0;
};

}  // namespace fiche
