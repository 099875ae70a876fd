// The settings file and the log it switches on: a line the INI reader
// cannot take whole gives no setting, and the log is only ever a regular
// file, so a pipe or a device in its place cannot stall or swallow the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run_settings.h"
#include "tests/support/temp_folder.h"
#include "base/debug_log.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

TEST(RunSettings, ALineTooLongForTheReaderGivesNoSetting) {
    // Cut where the reader's 200-byte buffer ends, the tail is "level = DEBUG".
    const std::string long_comment = "; " + std::string(197, '-') + "level = DEBUG";
    const struct {
        const char* name;
        std::string content;
        bool logs;                // whether a log is switched on
        const char* loglevel;     // the level taken
        const char* warning_part; // a piece of the warning
    } cases[] = {
        {"long comment ending in a setting", "[LOGLEVEL]\n" + long_comment + "\n", false, "", "Regel 2"},
        {"long comment before a real setting", "[LOGLEVEL]\n" + long_comment + "\nlevel = INFO\n", true, "INFO",
         "Regel 2"},
        {"long setting value", "[LOGLEVEL]\nlevel = DEBUG" + std::string(300, ' ') + "x\n", false, "",
         "is te lang"},
        {"line that is no setting", "[LOGLEVEL]\ndit is geen instelling\nlevel = INFO\n", true, "INFO", "Regel 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::write_file(folder / settings_file_name, c.content);
        const RunSettings settings = load_run_settings(folder.path());
        EXPECT_EQ(settings.loglevel, c.loglevel);
        EXPECT_EQ(fs::exists(folder / log_file_name), c.logs);
        ASSERT_TRUE(settings.warning.has_value());
        EXPECT_NE(settings.warning->find(c.warning_part), std::string::npos) << *settings.warning;
        EXPECT_NE(settings.warning->find((folder / settings_file_name).string()), std::string::npos);
    }
}

TEST(RunSettings, LogThatIsNoRegularFileIsNotUsed) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::write_file(folder / settings_file_name, "[LOGLEVEL]\nlevel = DEBUG\n");
        const fs::path log_path = folder / log_file_name;
        c.make(log_path);
        // A reader on the pipe: without one, opening it for writing would
        // block instead of showing that the pipe was taken as the log.
        const int reader = ::open(log_path.c_str(), O_RDONLY | O_NONBLOCK);

        const RunSettings settings = load_run_settings(folder.path());

        EXPECT_FALSE(settings.log.enabled());
        ASSERT_TRUE(settings.warning.has_value());
        EXPECT_NE(settings.warning->find(log_path.string()), std::string::npos) << *settings.warning;
        EXPECT_NE(settings.warning->find("er wordt niet gelogd"), std::string::npos) << *settings.warning;
        if (reader >= 0) ::close(reader);
    }
}

TEST(RunSettings, LogFileIsAppendedTo) {
    test::TempFolder folder;
    test::write_file(folder / settings_file_name, "[LOGLEVEL]\nlevel = DEBUG\n");
    test::write_file(folder / log_file_name, "earlier line\n");
    {
        const RunSettings settings = load_run_settings(folder.path());
        ASSERT_TRUE(settings.log.enabled());
        EXPECT_FALSE(settings.warning.has_value());
        settings.log.debug("value %s", std::string_view("42"));
        settings.log.flush();
    }
    const std::string log = test::read_file(folder / log_file_name);
    EXPECT_EQ(log.rfind("earlier line\n", 0), 0u) << log;
    EXPECT_NE(log.find(" debug value 42\n"), std::string::npos) << log;
}

// A value as large as a declaration goes to the log in pieces of bounded
// size, read back as the log writes them, and lands as one whole line.
TEST(RunSettings, ALargeValueIsLoggedInBoundedPiecesAsOneLine) {
    test::TempFolder folder;
    test::write_file(folder / settings_file_name, "[LOGLEVEL]\nlevel = DEBUG\n");
    std::string value(5 << 20, '\0');
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
    std::size_t largest_request = 0;
    {
        const RunSettings settings = load_run_settings(folder.path());
        ASSERT_TRUE(settings.log.enabled());
        settings.log.debug_in_pieces("result  %s!", [&](std::uint64_t offset, char* destination, std::size_t capacity) {
            largest_request = std::max(largest_request, capacity);
            const std::size_t n = std::min<std::size_t>(capacity, value.size() - offset);
            std::copy_n(value.data() + offset, n, destination);
            return n;
        });
        settings.log.flush();
    }
    EXPECT_LE(largest_request, std::size_t{1} << 20);
    const std::string log = test::read_file(folder / log_file_name);
    const auto at = log.find(" debug result  ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.substr(at + 15), value + "!\n");
}

}  // namespace
}  // namespace fiche
