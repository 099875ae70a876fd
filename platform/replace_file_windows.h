#pragma once
// Windows only: puts a complete, closed file in place of `target` in one
// step (MoveFileExW, replacing and writing through). Returns 0 or the
// GetLastError() code; the source is left where it was on failure.

#include <filesystem>

namespace fiche {

unsigned long replace_with(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace fiche
