#include "app/run_settings.h"

#include <ini.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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
    if (ini_parse(config.c_str(), on_ini_entry, &lookup) < 0) {
        settings.warning = "Het instellingenbestand " + config.string() + " kan niet gelezen worden; er wordt niet gelogd.";
        return settings;
    }
    if (!lookup.found) {
        settings.warning = "Het instellingenbestand " + config.string() +
                           " heeft geen sectie [LOGLEVEL] met de sleutel level; er wordt niet gelogd.";
        return settings;
    }
    settings.loglevel = lookup.value;
    const auto level = level_named(lookup.value);
    if (!level) {
        settings.warning = "Onbekend logniveau '" + lookup.value + "' in " + config.string() +
                           " (DEBUG, INFO, WARNING, ERROR of CRITICAL); er wordt niet gelogd.";
        return settings;
    }

    const auto log_path = workbook_folder / log_file_name;
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(log_path.string(), /*truncate=*/false);
        auto logger = std::make_shared<spdlog::logger>("fiche28150", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S %l %v");
        logger->set_level(*level);
        settings.log = DebugLog(std::move(logger));
    } catch (const spdlog::spdlog_ex& e) {
        settings.warning = "Het logbestand " + log_path.string() + " kan niet geopend worden: " + e.what();
    }
    return settings;
}

}  // namespace fiche
