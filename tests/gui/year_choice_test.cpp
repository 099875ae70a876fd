// The income year beside the start window's buttons: every year of the form
// registry, the one chosen handed to the run, and remembered per user.
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "app/gui/start_window.h"
#include "app/gui/start_window_main.h"
#include "form/form_year.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

namespace fiche::test {
namespace {

namespace fs = std::filesystem;

// The user's settings of each test in a folder of its own.
class YearChoiceTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the folder's path is ready here. The
    // redirect covers the ini format in user scope and must come before the first window or
    // remember call of a test, or that call would use the real settings of whoever runs the tests.
    YearChoiceTest() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings.path().string())); }

    // A usable choice: the workbook and the print template beside it.
    std::string usable_workbook() {
        // Two bytes are enough here: PK opens a zip archive, which is what an xlsx file is. There
        // are no cells behind them, so a test that reads the workbook needs a real one.
        const fs::path workbook = files / "aangifte.xlsx";
        write_file(workbook, "PK");
        write_file(files / "28150_GEN_PRINT.xlsx", "PK");
        return workbook.string();
    }

    // Reads the number attached to the item, not its label. With nothing selected the data is
    // invalid and toInt gives 0, which matches no year.
    static int shown_year(const StartWindow& window) { return window.year_choice()->currentData().toInt(); }

    TempFolder settings;
    TempFolder files;
};

TEST_F(YearChoiceTest, OffersTheYearsOfTheFormRegistryAndTheDefaultTheFirstTime) {
    ScriptedChooser chooser;
    RecordingDialogs dialogs;
    StartWindow window(chooser, dialogs);
    const auto years = form_years();
    // A fatal check, since the loop below uses the registry's indices on the combo box.
    ASSERT_EQ(window.year_choice()->count(), static_cast<int>(years.size()));
    for (std::size_t i = 0; i < years.size(); ++i) {
        EXPECT_EQ(window.year_choice()->itemData(static_cast<int>(i)).toInt(), years[i].income_year);
        EXPECT_EQ(window.year_choice()->itemText(static_cast<int>(i)).toStdString(),
                  std::to_string(years[i].income_year));
    }
    EXPECT_EQ(shown_year(window), default_income_year);
}

TEST_F(YearChoiceTest, TheChosenYearGoesToTheRunAndIsPreselectedNextTime) {
    // Both rounds share one settings folder, so the second starts with 2025 stored and has to
    // replace it with 2024. A fixed year could satisfy one round at most.
    for (const int chosen_year : {2025, 2024}) {
        SCOPED_TRACE(chosen_year);
        ScriptedChooser chooser({usable_workbook()});
        RecordingDialogs dialogs;
        StartWindow window(chooser, dialogs);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // findData gives -1 for an unknown year, and setCurrentIndex(-1) would clear the
        // selection, hence the fatal check in between.
        const int index = window.year_choice()->findData(chosen_year);
        ASSERT_GE(index, 0);
        window.year_choice()->setCurrentIndex(index);
        QTest::mouseClick(window.open_button(), Qt::LeftButton);

        ASSERT_EQ(window.result().outcome, WindowOutcome::Chosen);
        EXPECT_EQ(window.result().income_year, chosen_year);
        EXPECT_EQ(conversion_request(window.result()).income_year, chosen_year);
        EXPECT_EQ(conversion_request(window.result()).filename, window.result().filename);

        // The new window gets its own chooser and nothing from the first window, so the year it
        // shows must come from the settings.
        ScriptedChooser next_chooser;
        StartWindow next(next_chooser, dialogs);
        EXPECT_EQ(shown_year(next), chosen_year);
        EXPECT_EQ(remembered_income_year(), chosen_year);
    }
}

TEST_F(YearChoiceTest, LeavingDoesNotChangeTheRememberedYear) {
    remember_income_year(2024);
    ScriptedChooser chooser;
    RecordingDialogs dialogs;
    StartWindow window(chooser, dialogs);
    // The selection has to differ from the stored 2024; otherwise a window that saved on leaving
    // would go unnoticed.
    window.year_choice()->setCurrentIndex(window.year_choice()->findData(2025));
    window.verlaat();
    EXPECT_EQ(remembered_income_year(), 2024);
}

TEST_F(YearChoiceTest, ARememberedYearTheToolNoLongerKnowsFallsBackToTheDefault) {
    // Three kinds of stored value: a number outside the offered years, text that is no number, and
    // an empty text.
    for (const char* stored : {"1999", "geen jaar", ""}) {
        SCOPED_TRACE(stored);
        // The temporary object ends with this statement and writes its value out then, before the
        // reads below. Names and key must equal those the start window uses, or the default would
        // appear without the stored value being read.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "fiche28150", "fiche28150")
            .setValue("startvenster/inkomstenjaar", stored);
        EXPECT_EQ(remembered_income_year(), default_income_year);
        ScriptedChooser chooser;
        RecordingDialogs dialogs;
        StartWindow window(chooser, dialogs);
        EXPECT_EQ(shown_year(window), default_income_year);
    }
}

}  // namespace
}  // namespace fiche::test
