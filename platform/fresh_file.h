#pragma once
// A new file under a fresh short name in the folder of an output: the
// temporary file that takes the output's place once it is complete.

#include <filesystem>
#include <optional>

#include "platform/pending_temporaries.h"

namespace fiche {

// Creates a file under a fresh short name in `folder` (short_temporary_name),
// never over an existing file (open_new_private_file). The name is registered
// in `pending` before the file exists, so that no moment is left in which an
// interruption would find the file and not its name. Sets `path` and returns
// the descriptor, open for reading and writing; -1 with errno set (and
// `pending` empty) when creating failed or a hundred fresh names were taken.
int create_fresh_file(const std::filesystem::path& folder, std::optional<PendingTemporary>& pending,
                      std::filesystem::path& path);

}  // namespace fiche
