#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/validation/report_fixture.h"

namespace fiche {
namespace {

using test::ReportFixture;

TEST(ErrorReport, EachLineIsInTheFileAsSoonAsItIsAppended) {
    ReportFixture fx;
    fx.report.append_line("eerste");
    EXPECT_EQ(fx.content(), "eerste\n");
    fx.report.append_line("tweede\nmet regelovergang");
    EXPECT_EQ(fx.content(), "eerste\ntweede\nmet regelovergang\n");
    EXPECT_EQ(fx.report.lines_written(), 2u);
}

// remove() starts a run; discard() drops a list that a run cannot finish.
// Either closes the file first: a line appended afterwards must land in a
// fresh report, not in the deleted file still held open.
TEST(ErrorReport, RemoveAndDiscardDeleteWhatWasWrittenAndLaterLinesStartAFreshFile) {
    for (const bool discard : {false, true}) {
        ReportFixture fx;
        const auto end_list = [&] { discard ? fx.report.discard() : fx.report.remove(); };
        fx.report.append_line("oud");
        end_list();
        EXPECT_FALSE(fx.report_exists()) << "discard " << discard;
        end_list();  // nothing there: nothing happens
        fx.report.append_line("nieuw");
        EXPECT_EQ(fx.content(), "nieuw\n") << "discard " << discard;
    }
}

// Ctrl+C while the list is being written must not leave the lines found so
// far, which would pass for the whole list; a closed list is complete.
TEST(ErrorReport, AnInterruptionTakesAnUnfinishedReportAndLeavesAClosedOne) {
    for (const bool closed : {false, true}) {
        ReportFixture fx;
        const pid_t pid = ::fork();
        if (pid == 0) {
            fx.report.append_line("rij 5: fout");
            if (closed) fx.report.close();
            ::raise(SIGINT);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "closed " << closed;
        EXPECT_EQ(fx.report_exists(), closed) << "closed " << closed;
    }
}

TEST(FailureRecorder, RaisesFoutEvenWhenTheLineCannotBeWritten) {
    test::TempFolder folder;
    ErrorReport report(folder / "ontbrekende_map" / error_report_name);
    FailureRecorder failures(report);
    Failure failure;
    failure.field = "f2013_naam";
    failure.messages = {"waarde ontbreekt"};
    EXPECT_THROW(failures.record(failure), ReportError);
    EXPECT_TRUE(failures.fout());
}

}  // namespace
}  // namespace fiche
