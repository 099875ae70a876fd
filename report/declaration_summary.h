#pragma once
// What a clean run tells the user to check against the books before
// uploading: how many fiches the declaration holds and the total of each
// amount zone, in euros as a Belgian user reads them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fiche {

// The amount zones of a fiche in the order of their elements: 2060, 2061,
// 2062, 2063, 2064, 2065, 2066, 2067 (the order of FicheAmounts::cents).
inline constexpr std::array<int, 8> summary_amount_zones{2060, 2061, 2062, 2063, 2064, 2065, 2066, 2067};

class DeclarationSummary {
public:
    // One fiche with its amounts in cents in zone order; an empty amount
    // counts as 0. Throws std::overflow_error when a total leaves 64 bits
    // (some 92 million billion euros: only a broken caller gets there).
    void add_fiche(const std::array<std::optional<std::int64_t>, 8>& cents);

    std::int64_t fiche_count() const { return fiches_; }
    // The total of zone `summary_amount_zones[i]` in cents.
    std::int64_t zone_total(std::size_t i) const { return totals_.at(i); }

    // The lines for the final message and standard output, without line ends:
    // "Aantal fiches: 3", then one line per zone in zone order, e.g.
    // "2060 Commissies: 12.345,67 EUR".
    std::vector<std::string> lines() const;

private:
    std::int64_t fiches_ = 0;
    std::array<std::int64_t, 8> totals_{};
};

}  // namespace fiche
