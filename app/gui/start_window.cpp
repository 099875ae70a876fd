#include "app/gui/start_window.h"

#include <QCloseEvent>
#include <QColor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/gui/artwork.h"
#include "app/input_choice.h"
#include "app/run_settings.h"

namespace fiche {
namespace {

const QColor darkgreen{0x00, 0x64, 0x00};
const QColor red{0xFF, 0x00, 0x00};

// A button `characters` digits wide, the way a width in characters is meant,
// plus the room the style keeps around its caption.
QPushButton* make_button(const char* caption, std::optional<QColor> text_colour, int characters, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    if (text_colour) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, *text_colour);
        button->setPalette(palette);
    }
    // A caption longer than the width in characters widens its button, with
    // the same room around it as the others.
    const QStyle* style = button->style();
    const int margins =
        2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const QFontMetrics metrics = button->fontMetrics();
    const int content = std::max(metrics.horizontalAdvance(QLatin1Char('0')) * characters,
                                 metrics.horizontalAdvance(button->text()));
    button->setMinimumWidth(content + margins);
    button->setAutoDefault(false);
    return button;
}

// Per user, as an ini file in the user's settings folder (%APPDATA% on
// Windows, ~/.config elsewhere).
std::unique_ptr<QSettings> user_settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fiche28150"),
                     QStringLiteral("fiche28150"));
}

const QString income_year_key = QStringLiteral("startvenster/inkomstenjaar");

}  // namespace

int remembered_income_year() {
    bool is_number = false;
    const int year = user_settings()->value(income_year_key).toInt(&is_number);
    return is_number && find_form_year(year) != nullptr ? year : default_income_year;
}

void remember_income_year(int income_year) {
    const auto settings = user_settings();
    settings->setValue(income_year_key, income_year);
    settings->sync();
}

StartWindow::StartWindow(FileChooser& chooser, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), chooser_(chooser), dialogs_(dialogs) {
    setWindowTitle(QString::fromUtf8(start_window_title));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);

    canvas_ = new StartCanvas(start_logo(), this);
    column->addWidget(canvas_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(4);
    open_button_ = make_button(open_button_caption, darkgreen, 16, this);
    leave_button_ = make_button(leave_button_caption, red, 6, this);
    credit_button_ = make_button(credit_button_caption, std::nullopt, 0, this);
    buttons->addWidget(open_button_);
    buttons->addWidget(leave_button_);
    buttons->addWidget(credit_button_);

    // Every year of the form registry, so a year added there can be chosen.
    year_choice_ = new QComboBox(this);
    const int preselected = remembered_income_year();
    for (const FormYear& year : form_years()) {
        year_choice_->addItem(QString::number(year.income_year), year.income_year);
        if (year.income_year == preselected) year_choice_->setCurrentIndex(year_choice_->count() - 1);
    }
    auto* year_label = new QLabel(QString::fromUtf8(year_choice_label), this);
    year_label->setBuddy(year_choice_);
    buttons->addSpacing(8);
    buttons->addWidget(year_label);
    buttons->addWidget(year_choice_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(open_button_, &QPushButton::clicked, this, &StartWindow::callback);
    connect(leave_button_, &QPushButton::clicked, this, &StartWindow::verlaat);
    // The credit button only shows who made the tool and which version it is.

    setWindowIcon(window_icon());
    // A tool window: short title bar, no taskbar button, and only a close
    // button, so it cannot be maximised. The layout fixes the size to the content.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void StartWindow::callback() {
    // Only the latest choice counts: a cancel after a refused name is a cancel.
    result_.filename = chooser_.choose_workbook(this);
    switch (judge_choice(result_.filename)) {
        case Choice::Empty:
            dialogs_.information(lege_bestandsnaam_titel, lege_bestandsnaam_tekst);
            return;
        case Choice::WrongExtension:
            dialogs_.information(verkeerd_bestand_titel, verkeerd_bestand_tekst);
            return;
        case Choice::TemplateMissing:
            // The log is switched on before the template verdict reaches the
            // user, so it also records a run that stops here.
            set_up_run_settings();
            dialogs_.information(andere_lokatie_titel, andere_lokatie_tekst(result_.filename));
            verlaat();
            return;
        case Choice::Usable:
            set_up_run_settings();
            result_.income_year = year_choice_->currentData().toInt();
            remember_income_year(result_.income_year);
            quit();
            return;
    }
}

void StartWindow::set_up_run_settings() {
    // Both paths that read the settings also end the window, so this runs
    // once; the flag keeps it so should that ever change.
    if (settings_loaded_) return;
    settings_loaded_ = true;
    // The window says nothing about a settings file it cannot use: the log
    // then simply stays off.
    RunSettings settings = load_run_settings(path_from_utf8(folder_of(result_.filename)));
    result_.loglevel = std::move(settings.loglevel);
    result_.log = std::move(settings.log);
}

void StartWindow::verlaat() { end_with(WindowOutcome::Left); }

void StartWindow::quit() { end_with(WindowOutcome::Chosen); }

void StartWindow::end_with(WindowOutcome outcome) {
    if (result_.outcome != WindowOutcome::Open) return;
    result_.outcome = outcome;
    close();
    emit finished();
}

void StartWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The title bar's close button does what "Verlaten" does.
    if (result_.outcome == WindowOutcome::Open) {
        result_.outcome = WindowOutcome::Left;
        emit finished();
    }
}

}  // namespace fiche
