/*
 * Turns the settings file beside a workbook into a log level and an open log. The steps run from
 * file to scan to level to log file, and a step that fails keeps what was filled in so far, adds a
 * warning and leaves the default log in place. Having no settings file is normal and gives no
 * warning. The log file is opened only once the level is known, so an unknown level never creates
 * one.
 */
#include "app/run_settings.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>

#include "app/settings_file_reader.h"
#include "base/log_file_sink.h"
#include "platform/file_access.h"
#include "platform/paths.h"

namespace fiche {
namespace {

// Upper-cases its own copy, so "debug" and "Debug" both match. Taking unsigned char keeps toupper
// defined for bytes above 127. Names must match in full: "warn" gives nullopt.
std::optional<spdlog::level::level_enum> level_named(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "DEBUG") return spdlog::level::debug;
    if (name == "INFO") return spdlog::level::info;
    if (name == "WARNING") return spdlog::level::warn;
    if (name == "ERROR") return spdlog::level::err;
    if (name == "CRITICAL") return spdlog::level::critical;
    return std::nullopt;
}

}  // namespace

RunSettings load_run_settings(const std::filesystem::path& workbook_folder) {
    RunSettings settings;
    const auto config = workbook_folder / settings_file_name;
    std::error_code ec;
    // With `ec` a path that cannot be examined counts as no settings file instead of throwing.
    if (!std::filesystem::is_regular_file(config, ec)) return settings;

    std::ifstream file(config, std::ios::binary);
    if (!file) {
        settings.warning = "Het instellingenbestand " + utf8_of(config) + " kan niet gelezen worden; er wordt niet gelogd.";
        return settings;
    }
    const SettingsFileScan scan = scan_settings_file(file, "LOGLEVEL", "level");
    if (file.bad()) {
        settings.warning = "Het instellingenbestand " + utf8_of(config) + " kan niet gelezen worden; er wordt niet gelogd.";
        return settings;
    }
    // A line that cannot be read as a setting is skipped, never half taken.
    std::optional<std::string> skipped;
    // One skipped line at most is named: a too long one goes before a broken one, even if the
    // broken one stands earlier in the file.
    if (scan.first_long_line > 0) {
        skipped = "Regel " + std::to_string(scan.first_long_line) + " van het instellingenbestand " + utf8_of(config) +
                  " is te lang (meer dan " + std::to_string(settings_line_limit) + " tekens) en wordt overgeslagen.";
    } else if (scan.first_broken_line > 0) {
        skipped = "Regel " + std::to_string(scan.first_broken_line) + " van het instellingenbestand " + utf8_of(config) +
                  " is geen sectie, instelling of commentaar en wordt overgeslagen.";
    }
    settings.warning = skipped;
    // Adds to a warning already there, so a skipped line and a missing level are both told.
    const auto warn = [&settings](const std::string& text) {
        settings.warning = settings.warning ? *settings.warning + " " + text : text;
    };
    if (!scan.value) {
        warn("Het instellingenbestand " + utf8_of(config) +
                           " heeft geen sectie [LOGLEVEL] met de sleutel level; er wordt niet gelogd.");
        return settings;
    }
    // Stored as written and before the check, so `loglevel` can also hold a name that is not a
    // known level.
    settings.loglevel = *scan.value;
    const auto level = level_named(*scan.value);
    if (!level) {
        warn("Onbekend logniveau '" + *scan.value + "' in " + utf8_of(config) +
             " (DEBUG, INFO, WARNING, ERROR of CRITICAL); er wordt niet gelogd.");
        return settings;
    }

    const auto log_path = workbook_folder / log_file_name;
    try {
        auto sink = std::make_shared<LogFileSink>(open_log_for_appending(log_path));
        auto logger = std::make_shared<spdlog::logger>("fiche28150", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S %l %v");
        logger->set_level(*level);
        // Comes last, so a log file that fails to open leaves the default log untouched.
        settings.log = DebugLog(std::move(logger));
    } catch (const LogFileError& e) {
        warn("Het logbestand " + utf8_of(log_path) + " kan niet geopend worden: " + e.what() + "; er wordt niet gelogd.");
    }
    return settings;
}

}  // namespace fiche
