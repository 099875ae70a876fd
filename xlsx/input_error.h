#pragma once
// A file that the tool cannot use as it stands: not a workbook, damaged,
// hostile, or missing a part. The message is Dutch, names the file and says
// what the user can do; the run shows it and stops before writing anything.

#include <stdexcept>
#include <string>

namespace fiche {

class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fiche
