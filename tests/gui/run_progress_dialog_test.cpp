// The progress dialog of a run in the window: it appears only once the run
// has taken about a second, shows the rows read out of the sheet's last
// row and then the writing, and its button "Annuleren" stops the run with
// every earlier output as it was.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "app/conversion_run.h"
#include "app/gui/qt_run_progress.h"
#include "app/gui/qt_user_dialogs.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/validation_pass.h"

namespace fiche::test {
namespace {

using namespace std::chrono_literals;

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    QtRunProgress::Clock clock() {
        return [this] { return now; };
    }
};

QProgressDialog* visible_progress_dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

QPushButton* cancel_button_of(QProgressDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(cancel_button_caption)) return button;
    return nullptr;
}

const std::string workbook = "/map/fiches.xlsx";

TEST(QtRunProgressTest, AppearsAfterASecondWithTheRowsOutOfTheLastRowThenTheWriting) {
    FakeClock time;
    QtRunProgress progress(1s, time.clock());

    progress.reading(workbook, 5, 1004);
    time.now += 999ms;
    progress.reading(workbook, 261, 1004);
    EXPECT_EQ(visible_progress_dialog(), nullptr);  // a quick run never shows it

    time.now += 1ms;
    progress.reading(workbook, 517, 1004);
    QProgressDialog* dialog = visible_progress_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(progress_title));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Werkboek fiches.xlsx: rij 517 van 1.004 gelezen"));
    EXPECT_EQ(dialog->maximum(), 1004);
    EXPECT_EQ(dialog->value(), 517);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_NE(cancel_button_of(dialog), nullptr);

    time.now += QtRunProgress::update_interval - 1ms;
    progress.reading(workbook, 773, 1004);
    EXPECT_EQ(dialog->value(), 517);  // too soon to update
    time.now += 1ms;
    progress.reading(workbook, 1029, std::nullopt);  // past the claim: no end known
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Werkboek fiches.xlsx: rij 1.029 gelezen"));
    EXPECT_EQ(dialog->maximum(), 0);  // a busy bar

    progress.writing(workbook);  // a new step shows at once
    EXPECT_EQ(dialog->labelText(),
              QStringLiteral("Werkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven"));
    EXPECT_EQ(dialog->maximum(), 0);

    progress.finished();  // a box follows
    EXPECT_EQ(visible_progress_dialog(), nullptr);
    EXPECT_FALSE(progress.cancelled());

    // After a box the delay starts anew.
    progress.reading(workbook, 5, 1004);
    EXPECT_EQ(visible_progress_dialog(), nullptr);
    time.now += 1s;
    progress.reading(workbook, 261, 1004);
    EXPECT_NE(visible_progress_dialog(), nullptr);
    progress.finished();
}

TEST(QtRunProgressTest, AnnulerenEscapeAndClosingCancel) {
    const std::function<void(QProgressDialog*)> ways[] = {
        [](QProgressDialog* dialog) { QTest::mouseClick(cancel_button_of(dialog), Qt::LeftButton); },
        [](QProgressDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
        [](QProgressDialog* dialog) { dialog->close(); },
    };
    for (const auto& cancel : ways) {
        FakeClock time;
        QtRunProgress progress(0ms, time.clock());
        progress.reading(workbook, 5, 1004);
        QProgressDialog* dialog = visible_progress_dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(cancel_button_of(dialog), nullptr);

        cancel(dialog);

        EXPECT_TRUE(progress.cancelled());
        EXPECT_EQ(visible_progress_dialog(), nullptr);
        time.now += 1s;
        progress.writing(workbook);  // the run's last report before it stops shows nothing again
        EXPECT_EQ(visible_progress_dialog(), nullptr);
        progress.finished();
    }
}

// The whole run as the window starts it, with Qt's boxes and progress
// dialog, on a workbook large enough that a user would wait for it. The
// dialog shows from the first line here (no delay), so that the test does
// not depend on how fast the machine reads.
TEST(ProgressDialogRunTest, CancellingOnALargeWorkbookLeavesTheEarlierOutputsUntouched) {
    constexpr int lines = 20000;
    TempFolder folder;
    write_minimal_print_template(folder / gen_print_template_name);
    const std::string input = (folder / "fiches.xlsx").string();
    write_input_workbook(input, valid_general_data(), std::vector<Line>(lines, valid_natural_person_line()));
    write_file(folder / "fiches.xml", "<earlier declaration/>");
    write_file(folder / "fiches_GEN_PRINT.xlsx", "earlier print-merge workbook");
    const std::set<std::string> before = names_in(folder.path());

    QtUserDialogs dialogs;
    QtRunProgress progress(0ms);
    QStringList boxes;
    QString label;
    int maximum = -1;
    bool cancelled = false;
    // The user: answers every box, and cancels the progress dialog once it shows.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->done(QMessageBox::Ok);
            return;
        }
        QProgressDialog* dialog = visible_progress_dialog();
        if (!dialog || cancelled) return;
        label = dialog->labelText();
        maximum = dialog->maximum();
        if (QPushButton* button = cancel_button_of(dialog)) {
            button->click();
            cancelled = true;
        }
    });
    user.start();
    ConversionRequest request;
    request.filename = input;
    const ExitStatus status = run_conversion(request, dialogs, DebugLog(), progress);
    user.stop();

    EXPECT_EQ(status, ExitStatus::Cancelled);
    ASSERT_TRUE(cancelled) << "no progress dialog was seen";
    EXPECT_TRUE(label.startsWith(QStringLiteral("Werkboek fiches.xlsx: rij "))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QStringLiteral(" van 20.004 gelezen"))) << label.toStdString();
    EXPECT_EQ(maximum, first_line_row + lines - 1);
    // The notice before the lines, and then nothing: no error box, no final message.
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8(validatie_titel)});
    EXPECT_EQ(visible_progress_dialog(), nullptr);
    EXPECT_EQ(read_file(folder / "fiches.xml"), "<earlier declaration/>");
    EXPECT_EQ(read_file(folder / "fiches_GEN_PRINT.xlsx"), "earlier print-merge workbook");
    EXPECT_EQ(names_in(folder.path()), before);  // no report, no temporary file
}

}  // namespace
}  // namespace fiche::test
