#pragma once
// The file names the user chooses, taken apart and put together. Paths stay
// the text the user chose (messages show them as chosen); only this file
// knows which character separates folders.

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

// `name` inside `folder`.
std::filesystem::path path_in(const std::string& folder, const std::string& name);

}  // namespace fiche
