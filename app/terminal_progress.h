#pragma once
// The progress of a run on the command line: one line on standard error
// that overwrites itself (a carriage return, no line feed) at most five
// times a second, and is wiped before any other line is written or the run
// ends, so that the terminal afterwards shows what it showed without it.
// There is no cancel button: Ctrl+C ends the process, and no output of an
// earlier run is replaced before the new one is complete.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/run_progress.h"

namespace fiche {

class TerminalProgress final : public RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds update_interval{200};

    explicit TerminalProgress(std::ostream& err, Clock clock = &std::chrono::steady_clock::now)
        : err_(err), clock_(std::move(clock)) {}

    void reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) override;
    void writing(std::string_view workbook) override;
    void finished() override;
    bool cancelled() override { return false; }

private:
    void show(const std::string& text);

    std::ostream& err_;
    const Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_shown_;
    std::string shown_;            // the text on the terminal now
    std::size_t shown_width_ = 0;  // characters of the line on the terminal now; 0 when there is none
};

// The progress for a command whose messages go to `err`: on the terminal
// when `err` is the process's standard error and that is a terminal;
// nothing otherwise (a file, a pipe, a test's stream), so that what a
// script reads from standard error stays exactly the messages.
std::unique_ptr<RunProgress> progress_on(std::ostream& err);

}  // namespace fiche
