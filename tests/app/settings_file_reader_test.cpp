// The settings file reader: which line gives the value, and which lines are
// reported as too long or as no setting at all.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/settings_file_reader.h"

namespace fiche {
namespace {

// The two limit cases are built around the 8 characters of "level = ": with settings_line_limit -
// 9 blanks and the X, the line is exactly settings_line_limit long and still gives X; one blank
// more makes it too long and its value is lost.
TEST(SettingsFileReader, FindsTheValueOfOneKeyInOneSection) {
    const struct {
        const char* name;
        std::string content;
        const char* value;  // nullptr: no value
        int long_line;
        int broken_line;
    } cases[] = {
        {"plain", "[LOGLEVEL]\nlevel = DEBUG\n", "DEBUG", 0, 0},
        {"colon and no final line end", "[LOGLEVEL]\nlevel: INFO", "INFO", 0, 0},
        {"byte order mark and Windows line ends", "\xEF\xBB\xBF[LOGLEVEL]\r\nlevel=ERROR\r\n", "ERROR", 0, 0},
        {"comment after the value", "[LOGLEVEL]\nlevel = WARNING ; of DEBUG\n", "WARNING", 0, 0},
        {"comments and blank lines", "# a\n; b\n\n[LOGLEVEL]\n  ; c\nlevel = INFO\n", "INFO", 0, 0},
        {"the last of two settings", "[LOGLEVEL]\nlevel = INFO\nlevel = DEBUG\n", "DEBUG", 0, 0},
        {"other section", "[OTHER]\nlevel = DEBUG\n", nullptr, 0, 0},
        {"section in other letter case", "[loglevel]\nlevel = DEBUG\n", nullptr, 0, 0},
        {"key in other letter case", "[LOGLEVEL]\nLEVEL = DEBUG\n", nullptr, 0, 0},
        {"key before any section", "level = DEBUG\n[LOGLEVEL]\n", nullptr, 0, 0},
        {"section left by the next", "[LOGLEVEL]\n[OTHER]\nlevel = DEBUG\n", nullptr, 0, 0},
        {"unclosed section header", "[LOGLEVEL\nlevel = DEBUG\n", nullptr, 0, 1},
        {"line without separator", "[LOGLEVEL]\nniets\nlevel = INFO\nook niets\n", "INFO", 0, 2},
        {"line at the limit", "[LOGLEVEL]\nlevel = " + std::string(settings_line_limit - 9, ' ') + "X\n", "X", 0, 0},
        {"line one past the limit", "[LOGLEVEL]\nlevel = " + std::string(settings_line_limit - 8, ' ') + "X\n",
         nullptr, 2, 0},
        {"long line then a setting", "[LOGLEVEL]\n;" + std::string(5000, '-') + "level = DEBUG\nlevel = INFO\n",
         "INFO", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.content);
        const SettingsFileScan scan = scan_settings_file(in, "LOGLEVEL", "level");
        if (c.value == nullptr) {
            // The value after << is read only when the expectation fails, so an empty optional is
            // not dereferenced here.
            EXPECT_FALSE(scan.value.has_value()) << *scan.value;
        } else {
            // Must stop the test when there is no value, since the next line dereferences it.
            ASSERT_TRUE(scan.value.has_value());
            EXPECT_EQ(*scan.value, c.value);
        }
        EXPECT_EQ(scan.first_long_line, c.long_line);
        EXPECT_EQ(scan.first_broken_line, c.broken_line);
    }
}

}  // namespace
}  // namespace fiche
