#pragma once
// Whether a path can exist at all: its file name no longer than its
// folder's file system allows, and the whole path no longer than the system
// takes.

#include <string>

namespace fiche {

bool name_fits_file_system(const std::string& path);

}  // namespace fiche
