#pragma once
// Remembers every progress report of a run, in order, and cancels the run
// when the test's rule says so (never, without one).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/run_progress.h"

namespace fiche::test {

struct ProgressReport {
    std::string kind;  // "reading", "writing", "finished"
    std::int64_t row = 0;
    std::optional<std::int64_t> last_row;
    std::string workbook;
};

class RecordingProgress final : public RunProgress {
public:
    using CancelRule = std::function<bool(const std::vector<ProgressReport>&)>;

    explicit RecordingProgress(CancelRule cancel_when = {}) : cancel_when_(std::move(cancel_when)) {}

    void reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) override {
        reports.push_back({"reading", row, last_row, std::string(workbook)});
    }
    void writing(std::string_view workbook) override {
        reports.push_back({"writing", 0, std::nullopt, std::string(workbook)});
    }
    void finished() override { reports.push_back({"finished", 0, std::nullopt, {}}); }
    bool cancelled() override {
        ++questions;
        return cancel_when_ && cancel_when_(reports);
    }

    std::size_t count(const std::string& kind) const {
        std::size_t n = 0;
        for (const auto& report : reports) n += report.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<ProgressReport> reports;
    int questions = 0;  // how often the run asked whether to stop

private:
    CancelRule cancel_when_;
};

// Cancels at the `n`-th report of `kind` (counted from 1).
inline RecordingProgress::CancelRule cancel_at(std::string kind, std::size_t n) {
    return [kind, n](const std::vector<ProgressReport>& reports) {
        std::size_t seen = 0;
        for (const auto& report : reports) seen += report.kind == kind ? 1 : 0;
        return seen >= n;
    };
}

}  // namespace fiche::test
