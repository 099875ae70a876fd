#include "platform/name_limits.h"

#include <filesystem>

#include "platform/paths.h"

namespace fiche {
namespace {

// NTFS and FAT take 255 UTF-16 units in a name; paths without the \\?\ form
// (which the tool does not use) end at MAX_PATH, 260 units with the
// terminating null.
constexpr std::size_t name_units = 255;
constexpr std::size_t path_units = 260;

}  // namespace

bool name_fits_file_system(const std::string& path) {
    const std::filesystem::path p = path_from_utf8(path);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    const std::size_t whole = ec ? p.native().size() : absolute.native().size();
    return p.filename().native().size() <= name_units && whole < path_units;
}

}  // namespace fiche
