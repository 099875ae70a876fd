// The progress of convert and check as the program itself shows it: on
// standard error when that is a terminal (here a pseudo-terminal), and not a
// byte of it when standard error is a file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"

extern char** environ;

namespace fiche {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with standard output to a file and standard error to
// `err_fd`; the caller reads what went there.
int spawn_and_wait(const std::vector<std::string>& args, int out_fd, int err_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    std::vector<std::string> argv_text{FICHE_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, FICHE_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << FICHE_PROGRAM;
        return -1;
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished run_with_error_to_file(const std::vector<std::string>& args) {
    test::TempFolder scratch;
    const int out = ::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Finished finished;
    finished.status = spawn_and_wait(args, out, err);
    ::close(out);
    ::close(err);
    finished.out = test::read_file(scratch / "out");
    finished.err = test::read_file(scratch / "err");
    return finished;
}

Finished run_with_error_to_terminal(const std::vector<std::string>& args) {
    Finished finished;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return finished;
    }
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    // Drained while the program runs, so that it never waits on a full terminal.
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) break;  // EIO once the last descriptor of the terminal is closed
            finished.err.append(buffer, static_cast<std::size_t>(got));
        }
    });
    test::TempFolder scratch;
    const int out = ::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    finished.status = spawn_and_wait(args, out, terminal);
    ::close(out);
    ::close(terminal);
    reader.join();
    ::close(master);
    finished.out = test::read_file(scratch / "out");
    return finished;
}

class ProgressOnTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_minimal_print_template(folder / "28150_GEN_PRINT.xlsx");
        test::write_input_workbook(workbook, test::valid_general_data(),
                                   std::vector<Line>(2000, test::valid_natural_person_line()));
    }

    test::TempFolder folder;
    const std::string workbook = (folder / "fiches.xlsx").string();
};

TEST_F(ProgressOnTerminalTest, FileGetsExactlyTheMessages) {
    for (const char* command : {"convert", "check"}) {
        SCOPED_TRACE(command);
        std::ostringstream out, err;
        const auto expected_status = run_command_line({command, workbook}, out, err);

        const Finished finished = run_with_error_to_file({command, workbook});

        EXPECT_EQ(finished.status, expected_status);
        EXPECT_EQ(finished.err, err.str());
        EXPECT_EQ(finished.out, out.str());
        EXPECT_EQ(finished.err.find('\r'), std::string::npos);
    }
}

TEST_F(ProgressOnTerminalTest, TerminalShowsTheRowsThenTheWritingAndEndsWiped) {
    std::ostringstream out, err;
    ASSERT_EQ(run_command_line({"convert", workbook}, out, err), to_int(ExitStatus::Converted));

    const Finished finished = run_with_error_to_terminal({"convert", workbook});

    EXPECT_EQ(finished.status, to_int(ExitStatus::Converted));
    EXPECT_EQ(finished.out, out.str());  // standard output as ever
    const std::string& shown = finished.err;
    const auto reading = shown.find("\rWerkboek fiches.xlsx: rij 5 van 2.004 gelezen");
    const auto writing = shown.find("\rWerkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven");
    ASSERT_NE(reading, std::string::npos) << shown;
    ASSERT_NE(writing, std::string::npos) << shown;
    EXPECT_LT(reading, writing);
    // The notice line comes before the progress; the progress line is
    // wiped (blanks, then the cursor back at its start) before the final
    // message's line, and nothing of it comes after.
    EXPECT_LT(shown.find("Validatie: "), reading);
    const std::string wiped =
        "\r" + std::string(std::string("Werkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven").size(), ' ') +
        "\rFische281.50 en GEN_PRINT bestand aangemaakt";
    const auto end_of_progress = shown.find(wiped);
    EXPECT_NE(end_of_progress, std::string::npos) << shown;
    EXPECT_EQ(shown.find("\rWerkboek", end_of_progress), std::string::npos);
}

}  // namespace
}  // namespace fiche
