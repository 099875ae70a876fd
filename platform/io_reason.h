#pragma once
// Why a file operation failed, in Dutch words a user can act on.

#include <string>

namespace fiche {

// The reason for the system error `error_number` (an errno value).
std::string io_reason(int error_number);

}  // namespace fiche
