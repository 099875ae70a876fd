// The temporary file behind an output: it takes the target's place whole or
// not at all, leaves nothing behind however the process ends, fits wherever
// the target's name fits, and keeps the permissions of the file it replaces.

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/new_file_mode.h"
#include "platform/output_error.h"
#include "platform/pending_temporaries.h"
#include "tests/support/temp_folder.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Runs `child` in a forked process, which it is expected to end by a signal;
// returns that signal (0 when the child ended otherwise).
int signal_that_ended(const std::function<void()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        child();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(AtomicFile, CommitReplacesTheTargetWithTheWholeText) {
    test::TempFolder folder;
    test::write_file(folder / "aangifte.xml", "earlier");
    AtomicFile file(folder / "aangifte.xml");
    file.write("<Verzendingen>");
    file.write("</Verzendingen>");
    EXPECT_EQ(test::read_file(folder / "aangifte.xml"), "earlier");
    file.commit();
    EXPECT_EQ(test::read_file(folder / "aangifte.xml"), "<Verzendingen></Verzendingen>");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"aangifte.xml"});
}

TEST(AtomicFile, WrittenBytesCanBeReadBackBeforeTheCommit) {
    test::TempFolder folder;
    AtomicFile file(folder / "aangifte.xml");
    file.write("0123456789");
    file.flush();
    char piece[4] = {};
    ASSERT_EQ(file.read_back(3, piece, sizeof piece), 4u);
    EXPECT_EQ(std::string(piece, 4), "3456");
    EXPECT_EQ(file.read_back(10, piece, sizeof piece), 0u);
}

TEST(AtomicFile, NothingIsLeftBesideTheTargetWhileWritingOrWhenDropped) {
    test::TempFolder folder;
    {
        AtomicFile file(folder / "aangifte.xml");
        file.write(std::string(1 << 20, 'x'));
        file.flush();
        // Where the file system can make an unnamed file, the data has no
        // name before the commit; elsewhere it has a short hidden one.
        const auto names = names_in(folder.path());
        for (const auto& name : names) EXPECT_EQ(name.rfind(".fiche-", 0), 0u) << name;
    }
    EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST(AtomicFile, AProcessKilledWhileWritingLeavesNoFileWithItsData) {
    test::TempFolder folder;
    const int signal = signal_that_ended([&] {
        AtomicFile file(folder / "aangifte.xml");
        file.write(std::string(1 << 20, '7'));
        file.flush();
        ::raise(SIGKILL);
    });
    EXPECT_EQ(signal, SIGKILL);
    EXPECT_TRUE(names_in(folder.path()).empty()) << *names_in(folder.path()).begin();
}

TEST(PendingTemporaries, ARegisteredFileIsRemovedWhenTheProcessIsInterrupted) {
    for (const int sent : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sent);
        test::TempFolder folder;
        const fs::path name = short_temporary_name(folder.path());
        const int signal = signal_that_ended([&] {
            const PendingTemporary pending(name);
            if (!pending.registered()) ::_exit(3);
            test::write_file(name, "national numbers");
            ::raise(sent);
        });
        EXPECT_EQ(signal, sent);  // ended by the signal as it would have been
        EXPECT_FALSE(fs::exists(name));
    }
}

TEST(AtomicFile, ShortTemporaryNameFitsWhereTheTargetFits) {
    test::TempFolder folder;
    const long name_max = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(name_max, 20);
    const std::string longest(static_cast<std::size_t>(name_max) - 4, 'n');
    const fs::path target = folder / (longest + ".xml");
    AtomicFile file(target);
    file.write("inhoud");
    file.commit();
    EXPECT_EQ(test::read_file(target), "inhoud");
}

TEST(AtomicFile, TheReplacedFilesPermissionsAreKept) {
    const struct {
        const char* name;
        std::optional<mode_t> earlier;  // none: no file to replace
    } cases[] = {{"private declaration", 0600}, {"group may read", 0640}, {"read-only for all", 0444}, {"new file", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path target = folder / "aangifte.xml";
        if (c.earlier) {
            test::write_file(target, "earlier");
            ASSERT_EQ(::chmod(target.c_str(), *c.earlier), 0);
        }
        AtomicFile file(target);
        file.write("new");
        file.commit();
        EXPECT_EQ(mode_of(target), c.earlier.value_or(new_file_mode()));
    }
}

TEST(AtomicFile, FailureNamesTheTargetAndTheReasonInDutch) {
    test::TempFolder folder;
    const fs::path target = folder / "geen-map" / "aangifte.xml";
    try {
        AtomicFile file(target);
        ADD_FAILURE() << "no OutputError";
    } catch (const OutputError& e) {
        EXPECT_EQ(e.path(), target);
        EXPECT_NE(std::string(e.what()).find("de map bestaat niet"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace fiche
