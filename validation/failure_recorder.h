#pragma once
// Where a validation failure goes: one line appended to the error report, and
// the run's `Fout` flag raised. Passed along explicitly to every rule and check.

#include <string_view>

#include "validation/error_report.h"

namespace fiche {

class FailureRecorder {
public:
    explicit FailureRecorder(ErrorReport& report) : report_(report) {}

    // `Fout` is raised before the line is written, so that a report that
    // cannot be written (ReportError) still leaves the run marked as failed.
    void record(std::string_view line) {
        fout_ = true;
        report_.append_line(line);
    }

    // `Fout`: true from the first recorded failure on; never set back.
    bool fout() const { return fout_; }

private:
    ErrorReport& report_;
    bool fout_ = false;
};

}  // namespace fiche
