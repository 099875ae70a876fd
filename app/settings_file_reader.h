#pragma once
// Reads one value from an INI settings file: "[section]" headers,
// "name = value" (or "name: value") lines, comments starting with ';' or '#'
// and a ';' comment after a value when a blank precedes it. Section and
// name compare with their letter case. A line longer than
// `settings_line_limit` characters is skipped whole, never cut into pieces,
// so the tail of a long comment can never be taken as a setting.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace fiche {

inline constexpr std::size_t settings_line_limit = 198;

struct SettingsFileScan {
    // The value of the last matching line, if any.
    std::optional<std::string> value;
    // 1-based numbers of the first line that was too long, and of the first
    // line that was neither section, setting, comment nor blank; 0 if none.
    int first_long_line = 0;
    int first_broken_line = 0;
};

SettingsFileScan scan_settings_file(std::istream& in, std::string_view section, std::string_view name);

}  // namespace fiche
