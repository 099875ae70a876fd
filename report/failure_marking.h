#pragma once
// The validation's failures as the marked workbook takes them: the cell of a
// general-data field in column C of the first sheet, a line's cell on the
// second sheet, and every cell a cross-field check ties together.

#include <vector>

#include "report/marked_workbook.h"
#include "validation/failure.h"

namespace fiche {

MarkedFailure marked_failure(const Failure& failure);

// Keeps the failures it receives, in the order recorded (the report's order):
// every one up to one more than a marked copy takes, so that a run with a
// million failures does not hold them all for a copy that will not be made.
class MarkedFailureList final : public FailureSink {
public:
    void failure(const Failure& failure) override {
        if (failures_.size() <= max_marked_failures) failures_.push_back(marked_failure(failure));
    }
    const std::vector<MarkedFailure>& failures() const { return failures_; }
    bool empty() const { return failures_.empty(); }

private:
    std::vector<MarkedFailure> failures_;
};

}  // namespace fiche
