#pragma once
// The number of fiches and the totals per amount zone, added up while the
// validation pass reads the lines, as the declaration counts them. Only a
// clean workbook gets a summary; it stops at the first recorded failure.

#include <cstdint>
#include <string>
#include <vector>

#include "form/form_layout.h"
#include "report/declaration_summary.h"
#include "validation/error_report.h"

namespace fiche {

class SummaryAlongValidation {
public:
    explicit SummaryAlongValidation(const ErrorReport& report) : report_(report) {}

    // A line the validation pass has just judged (sheet row `row`).
    void line(std::int64_t row, const Line& line);

    // Empty when no summary could be made: a failure, or an amount the
    // declaration cannot hold (the run reports that when writing).
    std::vector<std::string> lines() const;

private:
    const ErrorReport& report_;
    DeclarationSummary summary_;
    bool stopped_ = false;
};

}  // namespace fiche
