// What the program's entry does before and after a command: it needs a
// display only for the start window, it is not killed by a closed pipe, it
// reports output paths that could not be printed, and every status it can
// end with is in README.md's table.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/exit_status.h"
#include "app/process_setup.h"
#include "tests/support/temp_folder.h"

// Most of these tests start the built program as a child process through run_program and judge it
// by what the shell would see: exit status, ending signal and standard error. The display rule is
// tested in-process instead, by handing display_available a made-up environment. The last test
// starts nothing and compares the exit statuses with the text of the README. The tests share no
// state, and each child has ended before its error text is read.
extern char** environ;

namespace fiche {
namespace {

TEST(ProgramEntry, DisplayIsJudgedFromTheEnvironment) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        bool available;
    } cases[] = {
        {"nothing set", {}, false},
        {"X display", {{"DISPLAY", ":0"}}, true},
        {"Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"empty DISPLAY", {{"DISPLAY", ""}}, false},
        {"offscreen platform", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"xcb platform without display", {{"QT_QPA_PLATFORM", "xcb"}}, false},
        {"xcb platform with display", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for getenv: a missing name gives null, a name set to nothing gives a pointer
        // to an empty string. The "empty DISPLAY" case depends on that difference. The returned
        // pointer stays valid because it points into the case itself.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(display_available(lookup), c.available);
    }
}

struct Finished {
    // Also empty when the program could not be started. An empty optional equals no number, so a
    // comparison with an expected status then fails by itself.
    std::optional<int> status;  // empty when ended by a signal
    int signal = 0;
    std::string err;
};

// Runs the program with `args`, standard output on `out_fd`, and the
// environment `environment` (the test's own when empty).
Finished run_program(const std::vector<std::string>& args, int out_fd,
                     const std::optional<std::vector<std::string>>& environment = std::nullopt) {
    test::TempFolder scratch;
    const std::string err_path = (scratch / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    // A file rather than a pipe, so the child can write any amount while this process is blocked
    // in waitpid.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv_text{FICHE_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of argv_text, so that vector must not grow or change
    // between here and the spawn. The same holds for env_text and envp.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // An absent environment passes on the test's own; a given one replaces it completely, so
    // nothing leaks in from the machine running the test.
    const int spawned = posix_spawn(&pid, FICHE_PROGRAM, &actions, nullptr, argv.data(),
                                    environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    Finished finished;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << FICHE_PROGRAM;
        return finished;
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) finished.signal = WTERMSIG(status);
    finished.err = test::read_file(err_path);
    return finished;
}

TEST(ProgramEntry, OutputThatCannotBeWrittenIsReportedWithItsOwnStatus) {
    const struct {
        const char* name;
        // The caller owns the returned descriptor and closes it after the run; a negative value
        // means it could not be opened.
        std::function<int()> open_output;  // the descriptor standard output gets
    } cases[] = {
        {"full disk", [] { return ::open("/dev/full", O_WRONLY); }},
        {"pipe whose reader is gone",
         [] {
             // With the read end closed before the child starts, its first write meets a broken
             // pipe: SIGPIPE by default, or the error EPIPE when that signal is ignored.
             int ends[2];
             if (::pipe(ends) != 0) return -1;
             ::close(ends[0]);
             return ends[1];
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int out = c.open_output();
        ASSERT_GE(out, 0);
        const Finished finished = run_program({"--version"}, out);
        ::close(out);
        // Checked apart from the status, so that death by SIGPIPE shows up as a signal number and
        // not just as a missing status.
        EXPECT_EQ(finished.signal, 0) << "ended by signal " << finished.signal;
        EXPECT_EQ(finished.status, to_int(ExitStatus::NotPrinted)) << finished.err;
        EXPECT_NE(finished.err.find("standaarduitvoer"), std::string::npos) << finished.err;
    }
}

TEST(ProgramEntry, StartWindowWithoutDisplayEndsWithAMessageAndItsStatus) {
    if (!FICHE_PROGRAM_HAS_WINDOW) GTEST_SKIP() << "built without the start window";
    const int out = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(out, 0);
    // No arguments asks for the start window. The environment names neither a display nor a Qt
    // platform, so the result is the same on a desktop as on a server.
    const Finished finished = run_program({}, out, std::vector<std::string>{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"});
    ::close(out);
    EXPECT_EQ(finished.signal, 0);
    EXPECT_EQ(finished.status, to_int(ExitStatus::NoDisplay)) << finished.err;
    EXPECT_NE(finished.err.find("fiche28150 convert WERKMAP"), std::string::npos) << finished.err;
}

// Every status the program can end with, each listed once: the compiler
// refuses a new status this switch does not name.
std::string table_row(ExitStatus status) {
    switch (status) {
        case ExitStatus::Converted:
        case ExitStatus::ValidationErrors:
        case ExitStatus::OutputFailed:
        case ExitStatus::InputUnusable:
        case ExitStatus::Cancelled:
        case ExitStatus::Usage:
        case ExitStatus::NoDisplay:
        case ExitStatus::InternalError:
        // The line break and both bars tie the match to a whole first cell: for a status 2 the
        // text is "\n| 2 | ", which a row for 12 or 20 does not contain.
        case ExitStatus::NotPrinted: return "\n| " + std::to_string(to_int(status)) + " | ";
    }
    return {};
}

TEST(ProgramEntry, EveryStatusIsInTheReadmeTable) {
    const std::string readme = test::read_file(std::string(FICHE_SOURCE_DIR) + "/README.md");
    // A new status must be added here as well as to the switch, since the loop checks just what is
    // listed.
    for (const ExitStatus status : {ExitStatus::Converted, ExitStatus::ValidationErrors, ExitStatus::OutputFailed,
                                    ExitStatus::InputUnusable, ExitStatus::Cancelled, ExitStatus::Usage, ExitStatus::NoDisplay,
                                    ExitStatus::InternalError, ExitStatus::NotPrinted}) {
        EXPECT_NE(readme.find(table_row(status)), std::string::npos) << "status " << to_int(status);
    }
}

}  // namespace
}  // namespace fiche
