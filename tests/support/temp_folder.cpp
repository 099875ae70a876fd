/*
 * Ties a uniquely named directory to an object's lifetime, and moves whole files to and from
 * strings without newline translation.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace fiche::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fiche28150-test-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so path_ can take the name only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Both calls below report into this instead of throwing, since an exception leaving a
    // destructor ends the program.
    std::error_code ignored;
    // A test may have made the folder read-only; give the rights back first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    // An empty file sets failbit on content, yet str() still returns "".
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace fiche::test
