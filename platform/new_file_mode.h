#pragma once
// The permissions any new file of the user gets (0666 less the umask).
// Temporary files start private; outputs get these before they are renamed
// into place.

#include <sys/stat.h>

namespace fiche {

inline mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace fiche
