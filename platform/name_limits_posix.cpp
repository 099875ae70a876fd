/*
 * Asks the target's folder for its limits, since these can differ per mounted file system.
 */
#include "platform/name_limits.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace fiche {

bool name_fits_file_system(const std::string& path) {
    const std::filesystem::path p(path);
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
    long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both on an error and for "no limit"; the compile-time constant then
    // serves.
    if (name_max <= 0) name_max = NAME_MAX;
    long path_max = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    if (path_max <= 0) path_max = PATH_MAX;
    // PATH_MAX counts the terminating null and NAME_MAX does not, hence < beside <=.
    return p.filename().string().size() <= static_cast<std::size_t>(name_max) &&
           path.size() < static_cast<std::size_t>(path_max);
}

}  // namespace fiche
