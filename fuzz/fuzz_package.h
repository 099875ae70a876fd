#pragma once
// Turns a fuzz input into an .xlsx file on disk.
//
// An input that starts with "PK" is taken as the file itself, so the fuzzer
// can damage the zip structure. Any other input is a list of package parts,
// each introduced by a line "=== <part name>" and followed by its bytes up
// to the next such line; those parts are stored (not deflated) in a fresh
// zip, so that mutations reach the XML parsers instead of dying on a CRC.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiche::fuzz {

using Part = std::pair<std::string, std::string>;

// The parts of a "=== name" text; text before the first header is dropped.
std::vector<Part> split_parts(std::string_view text);

// "=== name\n<bytes>\n" for every part: the inverse of split_parts.
std::string join_parts(const std::vector<Part>& parts);

// Writes the input as a package file at `target` (see above). Returns false
// when libzip refuses the parts (for instance two parts of the same name).
bool write_package(const std::filesystem::path& target, const std::uint8_t* data, std::size_t size);

// A private folder for this fuzzing process, in memory where possible.
const std::filesystem::path& scratch_folder();

}  // namespace fiche::fuzz
