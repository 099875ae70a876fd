#include "app/gui/qt_run_progress.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <climits>

#include "app/progress_text.h"

namespace fiche {
namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

// A sheet has at most 1,048,576 rows; the clamp only guards the conversion.
int bar_value(std::int64_t row) { return static_cast<int>(std::clamp<std::int64_t>(row, 0, INT_MAX)); }

}  // namespace

QtRunProgress::QtRunProgress(std::chrono::milliseconds show_after, Clock clock)
    : show_after_(show_after), clock_(std::move(clock)) {}

QtRunProgress::~QtRunProgress() = default;

void QtRunProgress::reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) {
    show(qt_text(reading_text(workbook, row, last_row)), last_row ? bar_value(row) : 0,
         last_row ? bar_value(*last_row) : 0, false);
}

void QtRunProgress::writing(std::string_view workbook) { show(qt_text(writing_text(workbook)), 0, 0, true); }

void QtRunProgress::finished() {
    dialog_.reset();
    first_report_.reset();
}

void QtRunProgress::show(const QString& label, int value, int maximum, bool now) {
    const auto time = clock_();
    if (!first_report_) first_report_ = time;
    if (!dialog_) {
        if (time - *first_report_ < show_after_) return;
        make_dialog();
    } else if (!now && time - last_update_ < update_interval) {
        return;
    }
    last_update_ = time;
    dialog_->setLabelText(label);
    dialog_->setRange(0, maximum);
    dialog_->setValue(value);
    if (!dialog_->isVisible() && !cancelled_) dialog_->show();
    // Painting, and the click on "Annuleren": nothing else runs the event loop.
    QCoreApplication::processEvents();
}

void QtRunProgress::make_dialog() {
    // No parent: the start window is gone while the run goes, and on its own
    // the dialog is what the taskbar shows. Modal, so that nothing but the
    // dialog takes the user's input meanwhile.
    dialog_ = std::make_unique<QProgressDialog>();
    dialog_->setWindowTitle(QString::fromUtf8(progress_title));
    dialog_->setCancelButtonText(QString::fromUtf8(cancel_button_caption));
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Shown and hidden by this class alone: its own timing would need an
    // event loop, and a bar at its end must not close it.
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumWidth(420);
    // The button, Escape and closing the dialog all emit canceled.
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
}

}  // namespace fiche
