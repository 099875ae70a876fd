/*
 * Builds hidden names from a random generator that each thread seeds for itself, so no lock is
 * needed.
 */
#include "platform/pending_temporaries.h"

#include <random>
#include <string>

namespace fiche {

std::filesystem::path short_temporary_name(const std::filesystem::path& folder) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    // The array holds 62 characters and a null: 63 - 2 = 61, the last valid index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name = ".fiche-";
    for (int i = 0; i < 6; ++i) name += letters[pick(random)];
    return folder / name;
}

}  // namespace fiche
