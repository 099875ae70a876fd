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

TEST(ErrorReport, RemoveDeletesWhatWasWrittenAndLaterLinesStartAFreshFile) {
    ReportFixture fx;
    fx.report.append_line("oud");
    fx.report.remove();
    EXPECT_FALSE(fx.report_exists());
    fx.report.remove();  // nothing there: nothing happens
    fx.report.append_line("nieuw");
    EXPECT_EQ(fx.content(), "nieuw\n");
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
