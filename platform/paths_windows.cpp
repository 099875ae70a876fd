#include "platform/paths.h"

namespace fiche {
namespace {

// Windows takes both; a drive letter ("C:") starts a path without a separator.
constexpr const char* separators = "\\/";

std::size_t name_start(const std::string& filename) {
    const auto slash = filename.find_last_of(separators);
    if (slash != std::string::npos) return slash + 1;
    if (filename.size() >= 2 && filename[1] == ':') return 2;
    return 0;
}

}  // namespace

std::string file_extension(const std::string& filename) {
    const auto start = name_start(filename);
    const auto dot = filename.find_last_of('.');
    if (dot == std::string::npos || dot < start) return {};
    return filename.substr(dot);
}

std::string folder_of(const std::string& filename) {
    const auto slash = filename.find_last_of(separators);
    if (slash == std::string::npos) {
        return name_start(filename) == 2 ? filename.substr(0, 2) : ".";
    }
    // The root of a drive or of the current drive keeps its separator.
    const bool root = slash == 0 || (slash == 2 && filename[1] == ':');
    return filename.substr(0, root ? slash + 1 : slash);
}

std::string file_name_of(const std::string& filename) { return filename.substr(name_start(filename)); }

std::filesystem::path path_in(const std::string& folder, const std::string& name) {
    return std::filesystem::path(folder) / name;
}

}  // namespace fiche
