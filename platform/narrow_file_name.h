#pragma once
// For a library that opens files by the C library's narrow fopen: on Windows
// that name is read in the ANSI code page, not as UTF-8. libxlsxwriter, as
// built with MinGW, opens its output so (its wide-name code is compiled for
// MSVC only).

#include <filesystem>
#include <optional>
#include <string>

namespace fiche {

// A narrow name by which fopen opens `existing`, a file that exists. On POSIX
// the path itself. On Windows the path in the ANSI code page when that holds
// every character of it, else its short (8.3) form when the volume keeps
// short names; nothing when neither names it.
std::optional<std::string> narrow_file_name(const std::filesystem::path& existing);

}  // namespace fiche
