/*
 * Creates a file under a new short name in the folder, trying up to 100 names when one is taken.
 */
#include "platform/fresh_file.h"

#include <cerrno>

#include "platform/file_access.h"

namespace fiche {

int create_fresh_file(const std::filesystem::path& folder, std::optional<PendingTemporary>& pending,
                      std::filesystem::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = short_temporary_name(folder);
        // Registered before the file exists, so there is no moment when it exists unregistered.
        pending.emplace(name);
        const int fd = open_new_private_file(name);
        if (fd >= 0) {
            path = name;
            return fd;
        }
        // Saved because pending.reset() may change errno.
        const int error_number = errno;
        pending.reset();
        if (error_number != EEXIST) {
            errno = error_number;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace fiche
