/*
 * POSIX fopen takes the path's own bytes, so a name is always returned.
 */
#include "platform/narrow_file_name.h"

namespace fiche {

std::optional<std::string> narrow_file_name(const std::filesystem::path& existing) { return existing.string(); }

}  // namespace fiche
