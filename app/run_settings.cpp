#include "app/run_settings.h"

#include <ini.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/log_file_sink.h"

namespace fiche {
namespace {

struct LevelLookup {
    bool found = false;
    std::string value;
};

int on_ini_entry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<LevelLookup*>(user);
    if (std::strcmp(section, "LOGLEVEL") == 0 && std::strcmp(name, "level") == 0) {
        lookup->found = true;
        lookup->value = value;
    }
    return 1;
}

// Hands the settings file to the INI reader line by line. A line longer
// than the reader's buffer would be cut, and its tail read as a line of its
// own (a long comment ending in "level = DEBUG" would switch the log on):
// such a line is handed over as a comment, and its number kept.
struct LineFeed {
    std::FILE* file = nullptr;
    int line_number = 0;
    int first_long_line = 0;
};

char* feed_line(char* destination, int capacity, void* stream) {
    auto* feed = static_cast<LineFeed*>(stream);
    if (std::fgets(destination, capacity, feed->file) == nullptr) return nullptr;
    ++feed->line_number;
    const std::size_t length = std::strlen(destination);
    const bool whole = (length > 0 && destination[length - 1] == '\n') || std::feof(feed->file);
    if (whole) return destination;
    // Too long for the buffer: skip the rest of the line.
    int c = 0;
    while ((c = std::fgetc(feed->file)) != EOF && c != '\n') {
    }
    if (feed->first_long_line == 0) feed->first_long_line = feed->line_number;
    std::snprintf(destination, static_cast<std::size_t>(capacity), ";\n");
    return destination;
}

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
    if (!std::filesystem::is_regular_file(config, ec)) return settings;

    LevelLookup lookup;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(config.c_str(), "r"), &std::fclose);
    if (!file) {
        settings.warning = "Het instellingenbestand " + config.string() + " kan niet gelezen worden; er wordt niet gelogd.";
        return settings;
    }
    LineFeed feed{file.get()};
    const int broken_line = ini_parse_stream(feed_line, &feed, on_ini_entry, &lookup);
    if (broken_line < 0) {
        settings.warning = "Het instellingenbestand " + config.string() + " kan niet gelezen worden; er wordt niet gelogd.";
        return settings;
    }
    // A line that cannot be read as a setting is skipped, never half taken.
    std::optional<std::string> skipped;
    if (feed.first_long_line > 0) {
        skipped = "Regel " + std::to_string(feed.first_long_line) + " van het instellingenbestand " + config.string() +
                  " is te lang (meer dan " + std::to_string(INI_MAX_LINE - 2) + " tekens) en wordt overgeslagen.";
    } else if (broken_line > 0) {
        skipped = "Regel " + std::to_string(broken_line) + " van het instellingenbestand " + config.string() +
                  " is geen sectie, instelling of commentaar en wordt overgeslagen.";
    }
    settings.warning = skipped;
    const auto warn = [&settings](const std::string& text) {
        settings.warning = settings.warning ? *settings.warning + " " + text : text;
    };
    if (!lookup.found) {
        warn("Het instellingenbestand " + config.string() +
                           " heeft geen sectie [LOGLEVEL] met de sleutel level; er wordt niet gelogd.");
        return settings;
    }
    settings.loglevel = lookup.value;
    const auto level = level_named(lookup.value);
    if (!level) {
        warn("Onbekend logniveau '" + lookup.value + "' in " + config.string() +
             " (DEBUG, INFO, WARNING, ERROR of CRITICAL); er wordt niet gelogd.");
        return settings;
    }

    const auto log_path = workbook_folder / log_file_name;
    try {
        auto sink = std::make_shared<LogFileSink>(log_path);
        auto logger = std::make_shared<spdlog::logger>("fiche28150", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S %l %v");
        logger->set_level(*level);
        settings.log = DebugLog(std::move(logger));
    } catch (const LogFileError& e) {
        warn("Het logbestand " + log_path.string() + " kan niet geopend worden: " + e.what() + "; er wordt niet gelogd.");
    }
    return settings;
}

}  // namespace fiche
