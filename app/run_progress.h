#pragma once
// How far a run has come, for whoever watches it: the window shows a
// progress dialog with a cancel button, a terminal a line that overwrites
// itself, the tests a recorder. The run calls it from its reading thread
// only, every few hundred lines and between its writing steps, and asks
// after each call whether the user cancelled.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fiche {

class RunProgress {
public:
    virtual ~RunProgress() = default;

    // The walk over the line sheet of `workbook` (its full path) has read up
    // to sheet row `row`; `last_row` is the row the sheet claims to end at,
    // when it claims one that `row` has not passed.
    virtual void reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) = 0;

    // The lines are read; the outputs of `workbook` are being completed and written.
    virtual void writing(std::string_view workbook) = 0;

    // Nothing more to show for now: a message box follows, or the run ends.
    // A later reading() or writing() shows progress anew.
    virtual void finished() = 0;

    // Whether the user asked to stop the run. The run stops at its next
    // question, before anything replaces a file of an earlier run.
    virtual bool cancelled() = 0;
};

// Shows nothing and never cancels: the tests' runs, a standard error that
// is no terminal.
class NoProgress final : public RunProgress {
public:
    void reading(std::string_view, std::int64_t, std::optional<std::int64_t>) override {}
    void writing(std::string_view) override {}
    void finished() override {}
    bool cancelled() override { return false; }
};

}  // namespace fiche
