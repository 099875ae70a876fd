#include "app/gui/qt_user_dialogs.h"

#include <QMessageBox>
#include <QString>
#include <QThread>

namespace fiche {
namespace {

QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtUserDialogs::QtUserDialogs() = default;
QtUserDialogs::~QtUserDialogs() = default;

QWidget* QtUserDialogs::box_parent() {
    if (start_window_) return start_window_.data();
    if (!hidden_main_window_) hidden_main_window_ = std::make_unique<QMainWindow>();
    return hidden_main_window_.get();
}

void QtUserDialogs::information(std::string_view title, std::string_view text) {
    QMessageBox::information(box_parent(), qt_text(title), qt_text(text));
}

void QtUserDialogs::error(std::string_view title, std::string_view text) {
    QMessageBox::critical(box_parent(), qt_text(title), qt_text(text));
}

void QtUserDialogs::pause_after_error() { QThread::sleep(2); }

void QtUserDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) {
    QMainWindow fresh_hidden_window;
    QMessageBox::information(&fresh_hidden_window, qt_text(title),
                             qt_text(xml_file) + QStringLiteral("\n\n") + qt_text(print_file));
}

void QtUserDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                  std::string_view note) {
    if (note.empty()) return final_message(title, xml_file, print_file);
    QMainWindow fresh_hidden_window;
    QMessageBox::information(&fresh_hidden_window, qt_text(title),
                             qt_text(xml_file) + QStringLiteral("\n\n") + qt_text(print_file) +
                                 QStringLiteral("\n\n") + qt_text(note));
}

}  // namespace fiche
