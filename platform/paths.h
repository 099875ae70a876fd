#pragma once
// The file names the user chooses, taken apart and put together. Paths stay
// the text the user chose (messages show them as chosen); only this file
// knows which character separates folders.
//
// Every path the tool holds as text is UTF-8: the command line is read as
// UTF-8 (command_line_arguments.h), the open dialog gives UTF-8. Such text
// becomes a std::filesystem::path only through path_from_utf8, and a path
// becomes text only through utf8_of: on Windows the path's own form is wide
// (UTF-16), and the standard conversions from and to narrow text use the
// ANSI code page, which holds only some of the names a user can give a folder.

#include <filesystem>
#include <string>

namespace fiche {

// The extension of the file name: from its last dot on, dot included; empty
// when the name has no dot.
std::string file_extension(const std::string& filename);

// The folder part of a chosen path, without a trailing separator (the root
// keeps its one); "." for a bare file name.
std::string folder_of(const std::string& filename);

// The file name without its folder.
std::string file_name_of(const std::string& filename);

// `name` inside `folder`, both UTF-8.
std::filesystem::path path_in(const std::string& folder, const std::string& name);

// The path named by the UTF-8 text `utf8`. On Windows a byte sequence that is
// not UTF-8 becomes U+FFFD (such a file cannot exist, so opening it fails
// with "does not exist").
std::filesystem::path path_from_utf8(const std::string& utf8);

// The path as UTF-8 text: for messages, the log and libraries that take
// UTF-8 file names (libzip).
std::string utf8_of(const std::filesystem::path& path);

}  // namespace fiche
