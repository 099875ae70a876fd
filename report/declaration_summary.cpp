/*
 * Keeps a running count of fiches and eight zone totals, and turns them into the lines the user
 * checks. Totals, zone numbers and labels are tied together by their index alone, so the three
 * arrays must keep the same order.
 */
#include "report/declaration_summary.h"

#include "base/checked_arithmetic.h"

#include <stdexcept>

#include "report/belgian_amount.h"

namespace fiche {
namespace {

// Short Dutch names of the zones, as the form calls them.
constexpr std::array<const char*, 8> zone_labels{
    "Commissies",
    "Erelonen of vacatiegelden",
    "Voordelen van alle aard",
    "Kosten",
    "Totaal",
    "Werkelijk betaald",
    "Vergoedingen sportbeoefenaars",
    "Bezoldigingen bedrijfsleiders",
};

}  // namespace

void DeclarationSummary::add_fiche(const std::array<std::optional<std::int64_t>, 8>& cents) {
    // Sums into a copy, so that an overflow in a later zone throws before any total or the count
    // has changed.
    std::array<std::int64_t, 8> next = totals_;
    for (std::size_t i = 0; i < cents.size(); ++i) {
        if (!cents[i]) continue;
        if (add_overflows(next[i], *cents[i], &next[i])) {
            throw std::overflow_error("DeclarationSummary: total of zone " + std::to_string(summary_amount_zones[i]) +
                                      " leaves 64 bits");
        }
    }
    totals_ = next;
    ++fiches_;
}

std::vector<std::string> DeclarationSummary::lines() const {
    std::vector<std::string> out;
    out.reserve(1 + totals_.size());
    out.push_back("Aantal fiches: " + std::to_string(fiches_));
    // A zone that received no amounts still gets its line, with "0,00".
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        out.push_back(std::to_string(summary_amount_zones[i]) + " " + zone_labels[i] + ": " +
                      belgian_amount(totals_[i]) + " EUR");
    }
    return out;
}

}  // namespace fiche
