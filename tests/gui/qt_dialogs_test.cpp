/*
 * Drives Qt's real modal dialogs and checks what they show and what their buttons do. Each test
 * arms a timer-based answerer before the call that opens a dialog, because that call blocks until
 * the dialog closes. The timer fires inside the dialog's own event loop, copies what is on screen
 * into local variables and closes the dialog. The checks run after the call has returned, on the
 * copies, and `answered` tells a dialog that was seen from one that never came up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <memory>

#include "app/gui/file_chooser.h"
#include "app/gui/qt_user_dialogs.h"
#include "tests/gui/gui_test_support.h"

namespace fiche::test {
namespace {

TEST(QtFileChooserTest, OpensAtTheRootWithTheWorkbookFilterFirst) {
    // Filled in while the dialog is open, as `choose_workbook` returns nothing but the path. The
    // answerer keeps references to these, so they are declared before it and outlive it.
    QString title, folder, selected_filter;
    QStringList filters;
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        selected_filter = dialog->selectedNameFilter();
        dialog->reject();
    });

    QtFileChooser chooser;
    EXPECT_EQ(chooser.choose_workbook(nullptr), "");  // cancelled

    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(title, QStringLiteral("Kies bestand"));
    // The dialog's own directory is compared, so a folder remembered from earlier use, or the
    // working directory, would fail here.
    EXPECT_EQ(folder, QStringLiteral("/"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("xlsx bestanden (*.xlsx)"), QStringLiteral("alle bestanden (*.*)")}));
    EXPECT_EQ(selected_filter, filters.value(0));
}

// What a box showed, copied while it was open. The defaults are the opposite of what the tests
// expect: `parent_visible` starts true and `parent_is_main_window` false, so a box that was never
// recorded cannot pass the checks for a hidden main window.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool parent_visible = true;
    bool parent_is_main_window = false;
};

// Records the next box and closes it.
ModalAnswerer record_box(SeenBox& seen) {
    // Returned as a temporary that is built directly in the caller's variable. That matters
    // because the timer's callback holds the answerer's `this`, and a QTimer cannot be copied or
    // moved.
    return ModalAnswerer([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.parent = box->parentWidget();
        // Visibility is read while the box is still open, and a box without a parent counts as
        // having no visible one.
        seen.parent_visible = seen.parent && seen.parent->isVisible();
        seen.parent_is_main_window = qobject_cast<QMainWindow*>(seen.parent) != nullptr;
        // Closes the box by result code, without a click on any button.
        box->done(QMessageBox::Ok);
    });
}

// Follows one dialogs object through the life of the start window: attached to it for the first
// box, and still in use for the second after the window is destroyed.
TEST(QtUserDialogsTest, BoxesStandOverTheStartWindowThenOverAHiddenMainWindow) {
    QtUserDialogs dialogs;
    auto start_window = std::make_unique<QWidget>();
    start_window->show();
    dialogs.attach_to(start_window.get());

    SeenBox over_window;
    {
        // The inner block ends the answerer, and with it the timer, before the next one is armed,
        // so two never compete for the same box.
        auto answer = record_box(over_window);
        dialogs.information("Verkeerd bestand", "Geen .xlsx of .xls bestand gekozen");
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_EQ(over_window.parent, start_window.get());
    EXPECT_EQ(over_window.title, QStringLiteral("Verkeerd bestand"));
    EXPECT_EQ(over_window.text, QStringLiteral("Geen .xlsx of .xls bestand gekozen"));
    EXPECT_EQ(over_window.icon, QMessageBox::Information);

    // Destroys the parent while `dialogs` is still attached to it. The next box must find another
    // parent, not use the old pointer.
    start_window.reset();

    SeenBox after_window;
    {
        auto answer = record_box(after_window);
        dialogs.error("Fouten gevonden", "Zie het foutenrapport");
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_TRUE(after_window.parent_is_main_window);
    EXPECT_FALSE(after_window.parent_visible);
    EXPECT_EQ(after_window.icon, QMessageBox::Critical);
    EXPECT_EQ(after_window.text, QStringLiteral("Zie het foutenrapport"));
}

TEST(QtUserDialogsTest, FinalMessageNamesBothFilesOnSeparateLines) {
    QtUserDialogs dialogs;
    SeenBox seen;
    {
        auto answer = record_box(seen);
        // The title holds line breaks and blanks and must reach the box unchanged. The paths
        // become the text, with an empty line between them.
        dialogs.final_message("Klaar \n aangemaakt \n", "/map/aangifte.xml", "/map/aangifte_GEN_PRINT.xlsx");
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_EQ(seen.title, QStringLiteral("Klaar \n aangemaakt \n"));
    EXPECT_EQ(seen.text, QStringLiteral("/map/aangifte.xml\n\n/map/aangifte_GEN_PRINT.xlsx"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_TRUE(seen.parent_is_main_window);
    EXPECT_FALSE(seen.parent_visible);
}

}  // namespace
}  // namespace fiche::test

namespace fiche::test {
namespace {

// Answers the next error box with the button named `label` and records it.
ModalAnswerer press_button(SeenBox& seen, const QString& label) {
    // `label` is captured by value, because the timer fires after this function has returned.
    // `seen` belongs to the caller and must outlive the answerer.
    return ModalAnswerer([&seen, label](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == label) {
                // A real click, so that the box knows which button was pressed. It also closes the
                // box, hence the return before `done`.
                button->click();
                return;
            }
        }
        // Without a matching button the box is closed first. Otherwise the blocked call would
        // never return and the test would hang instead of fail.
        box->done(QMessageBox::Ok);
        ADD_FAILURE() << "no button " << label.toStdString();
    });
}

TEST(QtUserDialogsTest, ErrorBoxOpensTheMarkedWorkbookOnlyWhenItsButtonIsPressed) {
    std::vector<QUrl> opened;
    // The function given here receives the address to open, so the test can record it and no
    // program is started.
    QtUserDialogs dialogs([&opened](const QUrl& url) { opened.push_back(url); });
    const std::string marked = "/map met spatie/fiches_FOUTEN.xlsx";
    struct Case {
        QString pressed;
        std::vector<QUrl> expected;
    };
    // One row per button: "OK" must open nothing, the other button exactly one address. Comparing
    // the whole list also catches a workbook opened twice.
    const std::vector<Case> cases{
        {QStringLiteral("OK"), {}},
        {QString::fromUtf8(open_marked_workbook_label), {QUrl::fromLocalFile(QString::fromStdString(marked))}},
    };
    for (const Case& c : cases) {
        // The list is shared by both rows, so it is emptied before each box.
        opened.clear();
        SeenBox seen;
        {
            auto answer = press_button(seen, c.pressed);
            dialogs.error_with_marked_workbook("Fouten gevonden", "Zie het foutenrapport", marked);
            ASSERT_TRUE(answer.answered);
        }
        EXPECT_EQ(seen.title, QStringLiteral("Fouten gevonden"));
        EXPECT_EQ(seen.text, QStringLiteral("Zie het foutenrapport"));
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(opened, c.expected) << c.pressed.toStdString();
    }
    ASSERT_TRUE(cases.back().expected.front().isLocalFile());
}

TEST(QtUserDialogsTest, FinalMessageListsTheSummaryAfterThePaths) {
    QtUserDialogs dialogs;
    SeenBox seen;
    {
        auto answer = record_box(seen);
        // Each path is followed by an empty line, while the summary lines are separated by a
        // single line break.
        dialogs.final_message_with_summary("Klaar", "/map/aangifte.xml", "/map/aangifte_GEN_PRINT.xlsx", "",
                                           {"Aantal fiches: 2", "2060 Commissies: 12.345,67 EUR"});
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_EQ(seen.text, QStringLiteral("/map/aangifte.xml\n\n/map/aangifte_GEN_PRINT.xlsx\n\nAantal fiches: 2\n"
                                        "2060 Commissies: 12.345,67 EUR"));
}

}  // namespace
}  // namespace fiche::test
