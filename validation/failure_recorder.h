#pragma once
// Where a validation failure goes: the run's `Fout` flag raised, the failure
// handed to a sink when one listens, and its line appended to the error
// report as the pass goes. Passed along explicitly to every rule and check.

#include "validation/error_report.h"
#include "validation/failure.h"

namespace fiche {

class FailureRecorder {
public:
    // `also`, when given, must outlive the recorder.
    explicit FailureRecorder(ErrorReport& report, FailureSink* also = nullptr) : report_(report), also_(also) {}

    // `Fout` is raised before the line is written, so that a report that
    // cannot be written (ReportError) still leaves the run marked as failed.
    void record(const Failure& failure) {
        fout_ = true;
        if (also_ != nullptr) also_->failure(failure);
        report_.append_line(report_line(failure));
    }

    // `Fout`: true from the first recorded failure on; never set back.
    bool fout() const { return fout_; }

private:
    ErrorReport& report_;
    FailureSink* also_;
    bool fout_ = false;
};

}  // namespace fiche
