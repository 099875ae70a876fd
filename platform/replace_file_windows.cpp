/*
 * Wraps MoveFileExW so that callers get the error code itself, with 0 for success.
 */
#include "platform/replace_file_windows.h"

#include <windows.h>

namespace fiche {

unsigned long replace_with(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return ::GetLastError();
}

}  // namespace fiche
