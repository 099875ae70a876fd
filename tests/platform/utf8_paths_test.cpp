// Paths held as UTF-8 text: the command line's arguments, a path made from
// the text and the text of a path, and the narrow name a library opens.
// Folder names with letters outside ASCII (and outside any one ANSI code
// page) must reach the file system unchanged.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line_arguments.h"
#include "platform/file_access.h"
#include "platform/narrow_file_name.h"
#include "platform/paths.h"
#include "tests/support/temp_folder.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Latin-1, Central European, Greek and CJK letters, and a name with spaces
// and an apostrophe: no single ANSI code page holds them all.
const std::vector<std::string> folder_names = {
    "Zoë's aangifte", "Łódź 2024", "Ωmega", "申告", "gewone map",
};

TEST(Utf8Paths, TextAndPathRoundTrip) {
    for (const std::string& name : folder_names) {
        EXPECT_EQ(utf8_of(path_from_utf8(name)), name);
        const fs::path joined = path_in(name, "Fiche28150_voorbeeld.xlsx");
        EXPECT_EQ(utf8_of(joined.filename()), "Fiche28150_voorbeeld.xlsx") << name;
        EXPECT_EQ(utf8_of(joined.parent_path()), name);
    }
}

TEST(Utf8Paths, FilesInFoldersWithSuchNamesAreWrittenAndFound) {
    const test::TempFolder temp;
    for (const std::string& name : folder_names) {
        const std::string folder = utf8_of(temp.path()) + "/" + name;
        fs::create_directory(path_from_utf8(folder));
        const fs::path file = path_in(folder, "Fische28150_ERROR.txt");
        {
            const std::unique_ptr<std::FILE, FileCloser> out(open_file(file, "wb"));
            ASSERT_NE(out, nullptr) << folder;
            ASSERT_GE(std::fputs("regel\n", out.get()), 0);
        }
        EXPECT_EQ(test::read_file(file), "regel\n") << folder;
        // The same file found again through its listing, by its text.
        bool found = false;
        for (const auto& entry : fs::directory_iterator(temp.path())) found = found || utf8_of(entry.path()) == folder;
        EXPECT_TRUE(found) << folder;
        const std::optional<std::string> narrow = narrow_file_name(file);
        ASSERT_TRUE(narrow.has_value()) << folder;
        const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(narrow->c_str(), "rb"));
        EXPECT_NE(in, nullptr) << *narrow;
    }
}

TEST(Utf8Paths, ArgumentsAfterTheProgramNameAsGiven) {
    std::string program = "fiche28150";
    std::string command = "convert";
    std::string workbook = "/tmp/Zoë's aangifte/fiches.xlsx";
    std::vector<char*> argv = {program.data(), command.data(), workbook.data(), nullptr};
    EXPECT_EQ(utf8_arguments(3, argv.data()), (std::vector<std::string>{"convert", "/tmp/Zoë's aangifte/fiches.xlsx"}));
    EXPECT_TRUE(utf8_arguments(1, argv.data()).empty());
}

}  // namespace
}  // namespace fiche
