#pragma once
// The permissions any new file of the user gets (0666 less the umask).
// Temporary files start private; outputs get these before they are renamed
// into place.

#include <sys/stat.h>

#include <filesystem>

namespace fiche {

#ifdef _WIN32
// Windows files carry no mode bits: what a new file may be used for comes
// from its folder's access list, which a renamed file keeps too.
inline mode_t new_file_mode() { return 0; }
inline mode_t output_mode_for(const std::filesystem::path&) { return 0; }
#else
inline mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The permissions an output gets: those of the file it replaces, so that a
// private declaration stays private, or those of any new file of the user.
inline mode_t output_mode_for(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    return new_file_mode();
}
#endif

}  // namespace fiche
