#pragma once
// The note below the paths of the final message (and after a clean check):
// the income year of the run, and how many warnings of the tax platform's
// checks the warnings file holds.

#include <cstddef>
#include <filesystem>
#include <string>

namespace fiche {

// Empty for the default year without warnings, whose messages stay as they
// have always been.
std::string run_note(int income_year, std::size_t warnings, const std::filesystem::path& warnings_file);

}  // namespace fiche
