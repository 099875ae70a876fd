/*
 * Shows UTF-8 texts in modal Qt message boxes; each call returns once its box is closed. Ordinary
 * and error boxes take their parent from box_parent(), while both final_message() forms end in
 * final_message_with_summary(), which brings its own.
 */
#include "app/gui/qt_user_dialogs.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QThread>

namespace fiche {
namespace {

// The size is passed along because a string_view need not end in a null character.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// An empty opener is replaced by the desktop's, so open_url_ can be called without a check.
QtUserDialogs::QtUserDialogs(UrlOpener open_url)
    : open_url_(open_url ? std::move(open_url) : UrlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {}
QtUserDialogs::~QtUserDialogs() = default;

QWidget* QtUserDialogs::box_parent() {
    // The QPointer turns null when the start window is destroyed, so later boxes move to the
    // hidden window by themselves.
    if (start_window_) return start_window_.data();
    // Made at first need, then kept for the boxes that follow.
    if (!hidden_main_window_) hidden_main_window_ = std::make_unique<QMainWindow>();
    return hidden_main_window_.get();
}

void QtUserDialogs::information(std::string_view title, std::string_view text) {
    QMessageBox::information(box_parent(), qt_text(title), qt_text(text));
}

void QtUserDialogs::error(std::string_view title, std::string_view text) {
    QMessageBox::critical(box_parent(), qt_text(title), qt_text(text));
}

// Blocks the calling thread for two seconds; a window of that thread is not repainted meanwhile.
void QtUserDialogs::pause_after_error() { QThread::sleep(2); }

void QtUserDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) {
    final_message_with_summary(title, xml_file, print_file, {}, {});
}

void QtUserDialogs::error_with_marked_workbook(std::string_view title, std::string_view text,
                                               const std::string& marked_workbook) {
    QMessageBox box(QMessageBox::Critical, qt_text(title), qt_text(text), QMessageBox::Ok, box_parent());
    QPushButton* open = box.addButton(QString::fromUtf8(open_marked_workbook_label), QMessageBox::ActionRole);
    // Returns after a click on either button, so the click is looked up afterwards.
    box.exec();
    // A file URL: the path is opened as a document, never run as a command.
    if (box.clickedButton() == open) open_url_(QUrl::fromLocalFile(qt_text(marked_workbook)));
}

void QtUserDialogs::final_message_with_summary(std::string_view title, std::string_view xml_file,
                                               std::string_view print_file, std::string_view note,
                                               const std::vector<std::string>& summary) {
    QString message = qt_text(xml_file) + QStringLiteral("\n\n") + qt_text(print_file);
    if (!note.empty()) message += QStringLiteral("\n\n") + qt_text(note);
    // With the break before each summary line this makes the blank line: "a" and "b" add
    // "\n\na\nb". An empty summary adds nothing.
    if (!summary.empty()) message += QStringLiteral("\n");
    for (const std::string& line : summary) message += QStringLiteral("\n") + qt_text(line);
    QMainWindow fresh_hidden_window;
    QMessageBox::information(&fresh_hidden_window, qt_text(title), message);
}

void QtUserDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                  std::string_view note) {
    final_message_with_summary(title, xml_file, print_file, note, {});
}

}  // namespace fiche
