/*
 * Splits paths at the last slash, working on the text alone without consulting the file system.
 * Text and path hold the same bytes here, so the conversions change nothing.
 */
#include "platform/paths.h"

namespace fiche {
namespace {

constexpr char separator = '/';

}  // namespace

std::string file_extension(const std::string& filename) {
    const auto slash = filename.find_last_of(separator);
    const auto name_start = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = filename.find_last_of('.');
    // A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name starts at
    // 4, so there is no extension.
    if (dot == std::string::npos || dot < name_start) return {};
    return filename.substr(dot);
}

std::string folder_of(const std::string& filename) {
    const auto slash = filename.find_last_of(separator);
    if (slash == std::string::npos) return ".";
    // For "/x" the general case below would give an empty folder.
    if (slash == 0) return std::string(1, separator);
    return filename.substr(0, slash);
}

std::string file_name_of(const std::string& filename) {
    const auto slash = filename.find_last_of(separator);
    return slash == std::string::npos ? filename : filename.substr(slash + 1);
}

std::filesystem::path path_in(const std::string& folder, const std::string& name) {
    return path_from_utf8(folder) / path_from_utf8(name);
}

// POSIX paths are bytes; the tool's text is those bytes.
std::filesystem::path path_from_utf8(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string utf8_of(const std::filesystem::path& path) { return path.string(); }

}  // namespace fiche
