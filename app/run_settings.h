#pragma once
// The settings file "Fiche28150.ini" beside the workbook and the log file
// "Fiche28150_log.txt" it switches on.

#include <filesystem>
#include <optional>
#include <string>

#include "base/debug_log.h"

namespace fiche {

inline constexpr const char* settings_file_name = "Fiche28150.ini";
inline constexpr const char* log_file_name = "Fiche28150_log.txt";

struct RunSettings {
    // The value of [LOGLEVEL] level, or empty when there is no settings file.
    std::string loglevel;
    // Writes to the log file opened for appending, or discards everything.
    DebugLog log;
    // Why the log is off although a settings file exists (missing section or
    // key, unknown level, log file not writable); the command line prints it.
    std::optional<std::string> warning;
};

// Reads the settings beside `workbook_folder` and sets up the log.
RunSettings load_run_settings(const std::filesystem::path& workbook_folder);

}  // namespace fiche
