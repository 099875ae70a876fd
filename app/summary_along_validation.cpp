/*
 * Adds the amounts of judged lines, in cents, to summary_ until a recorded failure or an exception
 * sets stopped_, which never resets and makes lines() return an empty vector.
 */
#include "app/summary_along_validation.h"

#include <exception>

#include "declaration/xml/fiche_record.h"

namespace fiche {

void SummaryAlongValidation::line(std::int64_t row, const Line& line) {
    if (stopped_ || report_.lines_written() > 0) {
        stopped_ = true;
        return;
    }
    try {
        summary_.add_fiche(fiche_amounts(line, row).cents);
    } catch (const std::exception&) {
        stopped_ = true;
    }
}

std::vector<std::string> SummaryAlongValidation::lines() const {
    return stopped_ ? std::vector<std::string>() : summary_.lines();
}

}  // namespace fiche
