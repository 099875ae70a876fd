/*
 * Clicks through the start window with a scripted file chooser and recorded message boxes, in a
 * temporary folder made for each choice. Pressing the open button takes a path from the script;
 * the window then judges the name, reads the settings beside the workbook, and looks for the
 * template. The tests pin that order by its traces: a refused name leaves no log file, while a
 * missing template still does. Every outcome is read from `result()`, the window's visibility, the
 * count of `finished` signals and the files left in the folder.
 */
#include "app/gui/start_window.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

namespace fiche::test {
namespace {

namespace fs = std::filesystem;

// Names the window looks for or creates beside the workbook. Several tests expect the log file to
// be absent and would pass with a misspelt name. The tests that expect it to exist guard against
// that.
const char* const gen_print = "28150_GEN_PRINT.xlsx";
const char* const settings_file = "Fiche28150.ini";
const char* const log_file = "Fiche28150_log.txt";

// The window only asks whether the workbook and the template exist; their
// content matters to the run, which these tests do not start.
void put_file(const fs::path& path) { write_file(path, "PK"); }

// Writes one section with one key: level "DEBUG" gives a `[LOGLEVEL]` header followed by `level =
// DEBUG`.
void put_settings(const fs::path& folder, const std::string& level) {
    write_file(folder / settings_file, "[LOGLEVEL]\nlevel = " + level + "\n");
}

struct WindowUnderTest {
    explicit WindowUnderTest(std::deque<std::string> answers) : chooser(std::move(answers)), window(chooser, dialogs) {
        window.show();
        // Clicks are sent only after the window is really on screen. EXPECT is used because the
        // ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void press_open() { QTest::mouseClick(window.open_button(), Qt::LeftButton); }

    // Member order matters: the chooser and dialogs are built before the window that uses them and
    // destroyed after it. The signal spy comes last because it connects to the window, yet it is
    // in place before `show()` runs in the constructor's body.
    ScriptedChooser chooser;
    RecordingDialogs dialogs;
    StartWindow window;
    QSignalSpy finished{&window, &StartWindow::finished};
};

// --- Choices the window refuses: a box, and the window stays for another try.

struct RefusedChoice {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    const char* name;  // file name in the folder; empty for a cancelled dialog
    const char* title;
    const char* text;
};

// GoogleTest finds this overload through the type's namespace and prints the label in its
// messages, instead of the raw bytes of the struct.
void PrintTo(const RefusedChoice& choice, std::ostream* out) { *out << choice.label; }

class RefusedChoiceTest : public ::testing::TestWithParam<RefusedChoice> {};

TEST_P(RefusedChoiceTest, ShowsItsBoxAndKeepsTheWindowOpen) {
    const RefusedChoice& c = GetParam();
    TempFolder folder;
    // Template and a DEBUG settings file lie ready: a refused name must still
    // not read them, so no log file may appear.
    put_file(folder / gen_print);
    put_settings(folder.path(), "DEBUG");
    // An empty name has to give an empty path. Joining it to the folder would give the folder's
    // own path, which is not what a cancelled dialog returns.
    const std::string chosen = *c.name ? (folder / c.name).string() : std::string();
    // The chosen file really exists, so a refusal can only come from its name.
    if (!chosen.empty()) put_file(chosen);

    WindowUnderTest t({chosen});
    t.press_open();

    // The whole list is compared, so a second box would fail as well.
    EXPECT_EQ(t.dialogs.boxes, (std::vector<ShownBox>{{"information", c.title, c.text}}));
    EXPECT_EQ(t.window.result().outcome, WindowOutcome::Open);
    EXPECT_TRUE(t.window.isVisible());
    EXPECT_EQ(t.finished.count(), 0);
    EXPECT_FALSE(fs::exists(folder / log_file));
    EXPECT_FALSE(t.window.result().log.enabled());
}

const char* const lege_titel = "Lege bestandsnaam";
const char* const lege_tekst = "Geen excel bestand gekozen";
const char* const verkeerd_titel = "Verkeerd bestand";
const char* const verkeerd_tekst = "Geen .xlsx of .xls bestand gekozen";

// The extension is compared with its case and only at the very end: "x.XLSX" and "aangifte.Xls"
// are refused for their capitals, "aangifte.xlsx.bak" because it ends in ".bak". A cancelled
// dialog gets a box of its own, different from that of a wrong name.
INSTANTIATE_TEST_SUITE_P(
    Choices, RefusedChoiceTest,
    ::testing::Values(RefusedChoice{"Cancelled", "", lege_titel, lege_tekst},
                      RefusedChoice{"CapitalXlsx", "x.XLSX", verkeerd_titel, verkeerd_tekst},
                      RefusedChoice{"MixedCaseXls", "aangifte.Xls", verkeerd_titel, verkeerd_tekst},
                      RefusedChoice{"Csv", "aangifte.csv", verkeerd_titel, verkeerd_tekst},
                      RefusedChoice{"XlsxNotLast", "aangifte.xlsx.bak", verkeerd_titel, verkeerd_tekst},
                      RefusedChoice{"NoDot", "zonder_punt", verkeerd_titel, verkeerd_tekst}),
    [](const ::testing::TestParamInfo<RefusedChoice>& choice) { return std::string(choice.param.label); });

// The second press must be judged by itself: the name refused at the first press may not linger in
// the result or bring back its box.
TEST(StartWindowTest, CancelAfterARefusedChoiceIsAnEmptyChoice) {
    TempFolder folder;
    put_file(folder / gen_print);
    WindowUnderTest t({(folder / "x.XLSX").string(), ""});

    t.press_open();
    t.press_open();

    ASSERT_EQ(t.dialogs.boxes.size(), 2u);
    EXPECT_EQ(t.dialogs.boxes[0].title, "Verkeerd bestand");
    EXPECT_EQ(t.dialogs.boxes[1], (ShownBox{"information", "Lege bestandsnaam", "Geen excel bestand gekozen"}));
    EXPECT_EQ(t.chooser.times_asked, 2);
    EXPECT_EQ(t.window.result().filename, "");
    EXPECT_TRUE(t.window.isVisible());
}

// --- Usable choices: the window closes and hands the choice on.

TEST(StartWindowTest, UsableChoicesCloseTheWindowWithTheChosenPath) {
    // A blank in the name and an extra dot before the extension are both allowed:
    // "oud.formaat.xls" counts as .xls.
    for (const char* name : {"aangifte 2024.xlsx", "oud.formaat.xls"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string chosen = (folder / name).string();
        put_file(chosen);
        put_file(folder / gen_print);

        WindowUnderTest t({chosen});
        t.press_open();

        EXPECT_TRUE(t.dialogs.boxes.empty());
        EXPECT_EQ(t.window.result().outcome, WindowOutcome::Chosen);
        EXPECT_EQ(t.window.result().filename, chosen);
        EXPECT_FALSE(t.window.isVisible());
        EXPECT_EQ(t.finished.count(), 1);
        // Without a settings file: no level, a silent log, no log file.
        EXPECT_EQ(t.window.result().loglevel, "");
        EXPECT_FALSE(t.window.result().log.enabled());
        // The exact listing shows that choosing a workbook adds no file to the folder.
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{name, gen_print}));
    }
}

TEST(StartWindowTest, SettingsFileBesideTheWorkbookSwitchesTheLogOn) {
    TempFolder folder;
    const std::string chosen = (folder / "aangifte.xlsx").string();
    put_file(chosen);
    put_file(folder / gen_print);
    put_settings(folder.path(), "DEBUG");

    WindowUnderTest t({chosen});
    t.press_open();

    ASSERT_EQ(t.window.result().outcome, WindowOutcome::Chosen);
    EXPECT_EQ(t.window.result().loglevel, "DEBUG");
    EXPECT_TRUE(t.window.result().log.enabled());
    // The log file is there as soon as the choice is made, before any conversion has started.
    EXPECT_TRUE(fs::exists(folder / log_file));
}

// Only the workbook's own folder counts. The settings file in the other folder asks for a log, and
// neither folder may get one.
TEST(StartWindowTest, SettingsBesideAnotherFolderAreNotRead) {
    TempFolder elsewhere;
    TempFolder folder;
    put_settings(elsewhere.path(), "DEBUG");
    const std::string chosen = (folder / "aangifte.xlsx").string();
    put_file(chosen);
    put_file(folder / gen_print);

    WindowUnderTest t({chosen});
    t.press_open();

    ASSERT_EQ(t.window.result().outcome, WindowOutcome::Chosen);
    EXPECT_FALSE(t.window.result().log.enabled());
    EXPECT_FALSE(fs::exists(folder / log_file));
    EXPECT_FALSE(fs::exists(elsewhere / log_file));
}

// --- The template missing beside the workbook ends the window.

TEST(StartWindowTest, MissingTemplateNamesTheWorkbookAndLeavesWithoutWriting) {
    // The workbook is the only file here, so its name passes and the search for the template is
    // what fails.
    TempFolder folder;
    const std::string chosen = (folder / "aangifte.xlsx").string();
    put_file(chosen);

    WindowUnderTest t({chosen});
    t.press_open();

    EXPECT_EQ(t.dialogs.boxes,
              (std::vector<ShownBox>{{"information", "Programma stopt wegens verschillende bestandslokatie",
                                      "Het bestand 28150_GEN_PRINT.xlsx moet in dezelfde folder staan als het " +
                                          chosen + " bestand"}}));
    // Unlike a refused name, which leaves the window open for another try, this ends the window,
    // and the caller sees the same outcome as when the user leaves.
    EXPECT_EQ(t.window.result().outcome, WindowOutcome::Left);
    EXPECT_FALSE(t.window.isVisible());
    EXPECT_EQ(t.finished.count(), 1);
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"aangifte.xlsx"}));
}

// Fixes the order of two steps: the settings are read and the log is opened before the template is
// looked for. With the order reversed, this failure would leave no log.
TEST(StartWindowTest, MissingTemplateStillSetsUpTheLogFirst) {
    TempFolder folder;
    const std::string chosen = (folder / "aangifte.xlsx").string();
    put_file(chosen);
    put_settings(folder.path(), "DEBUG");

    WindowUnderTest t({chosen});
    t.press_open();

    EXPECT_EQ(t.window.result().outcome, WindowOutcome::Left);
    EXPECT_EQ(t.window.result().loglevel, "DEBUG");
    EXPECT_TRUE(fs::exists(folder / log_file));
}

// --- Leaving, and the button that does nothing.

TEST(StartWindowTest, VerlatenAndTheCloseRequestBothLeave) {
    // Two routes to the same end, each tried on a fresh window, since a window that has been left
    // cannot serve for the second.
    const std::vector<std::pair<const char*, std::function<void(WindowUnderTest&)>>> ways = {
        {"Verlaten", [](WindowUnderTest& t) { QTest::mouseClick(t.window.leave_button(), Qt::LeftButton); }},
        {"close request", [](WindowUnderTest& t) { t.window.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        WindowUnderTest t({});
        leave(t);

        EXPECT_EQ(t.window.result().outcome, WindowOutcome::Left);
        EXPECT_FALSE(t.window.isVisible());
        // Exactly one signal, whichever route was taken; a caller that acts on `finished` would
        // otherwise act twice.
        EXPECT_EQ(t.finished.count(), 1);
        EXPECT_EQ(t.chooser.times_asked, 0);
        EXPECT_TRUE(t.dialogs.boxes.empty());
    }
}

TEST(StartWindowTest, CreditButtonChangesNothing) {
    WindowUnderTest t({});
    const QSize size_before = t.window.size();

    QTest::mouseClick(t.window.credit_button(), Qt::LeftButton);

    EXPECT_EQ(t.window.result().outcome, WindowOutcome::Open);
    EXPECT_TRUE(t.window.isVisible());
    EXPECT_EQ(t.window.size(), size_before);
    EXPECT_EQ(t.chooser.times_asked, 0);
    EXPECT_TRUE(t.dialogs.boxes.empty());
    EXPECT_EQ(t.finished.count(), 0);
    // The version comes from the build's macro, so a new version number needs no change here.
    EXPECT_TRUE(t.window.credit_button()->text().contains(QStringLiteral(FICHE_VERSION)));
}

// --- The window's shape.

TEST(StartWindowTest, IsAFixedSizeToolWindowWithoutMaximiseButton) {
    WindowUnderTest t({});

    EXPECT_EQ(t.window.windowTitle(), QStringLiteral("Fiche 281.50 Conversie Excel -> XML"));
    EXPECT_EQ(t.window.windowType(), Qt::Tool);
    EXPECT_FALSE(t.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(t.window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what fix the window. The resize below asks for 200 by
    // 100 pixels more and must have no effect, even after pending events are handled.
    EXPECT_EQ(t.window.minimumSize(), t.window.maximumSize());
    EXPECT_EQ(t.window.size(), t.window.minimumSize());

    const QSize fixed = t.window.size();
    t.window.resize(fixed + QSize(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(t.window.size(), fixed);

    EXPECT_FALSE(t.window.windowIcon().isNull());
}

TEST(StartWindowTest, CanvasOnTopAndTheButtonsInOneRowBelowFromTheLeft) {
    WindowUnderTest t({});
    const StartCanvas* canvas = t.window.canvas();
    EXPECT_EQ(canvas->size(), QSize(660, 350));
    EXPECT_EQ(canvas->geometry().top(), 0);

    const QPushButton* open = t.window.open_button();
    const QPushButton* leave = t.window.leave_button();
    const QPushButton* credit = t.window.credit_button();
    EXPECT_EQ(open->text(), QStringLiteral("Open Excel bestand"));
    EXPECT_EQ(leave->text(), QStringLiteral("Verlaten"));

    for (const QPushButton* b : {open, leave, credit}) {
        // `bottom()` is the last row inside the rectangle: a canvas 350 high from row 0 ends at
        // 349, so the buttons start at row 350 or lower.
        EXPECT_GT(b->geometry().top(), canvas->geometry().bottom());
        EXPECT_EQ(b->geometry().top(), open->geometry().top());
    }
    EXPECT_LT(open->geometry().left(), t.window.width() / 4);
    // One button's right edge lies strictly before the next one's left edge, which proves both the
    // order and that they do not overlap.
    EXPECT_LT(open->geometry().right(), leave->geometry().left());
    EXPECT_LT(leave->geometry().right(), credit->geometry().left());

    // The minimum widths are counted in digits of the button's own font, so they hold on any
    // platform: with digits 8 pixels wide they are 128 and 48 pixels.
    const int digit = open->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_GE(open->width(), 16 * digit);
    EXPECT_GE(leave->width(), 6 * digit);

    // Dark green for opening and red for leaving, read from the palette and not from drawn pixels.
    EXPECT_EQ(open->palette().color(QPalette::ButtonText), QColor(0x00, 0x64, 0x00));
    EXPECT_EQ(leave->palette().color(QPalette::ButtonText), QColor(0xFF, 0x00, 0x00));
}

}  // namespace
}  // namespace fiche::test
