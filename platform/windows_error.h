#pragma once
// Windows only: the text for a Win32 error code (GetLastError()), in the
// words io_reason() uses, and UTF-8 to wide for the system's calls.

#include <string>

namespace fiche {

std::string windows_io_reason(unsigned long error_code);

}  // namespace fiche
