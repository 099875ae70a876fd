#pragma once
// The start window: the explanation canvas, the buttons "Open Excel
// bestand", "Verlaten" and the maker's credit, and the choice of the income
// year beside them. It decides whether the user left or chose a usable
// workbook, and for which year, and keeps that in its result; the caller
// starts the conversion run from there. The year chosen for a run is
// remembered per user and preselected the next time.

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <string>

#include "app/gui/file_chooser.h"
#include "app/gui/start_canvas.h"
#include "app/user_dialogs.h"
#include "base/debug_log.h"
#include "form/form_year.h"

namespace fiche {

inline constexpr const char* start_window_title = "Fiche 281.50 Conversie Excel -> XML";
inline constexpr const char* open_button_caption = "Open Excel bestand";
inline constexpr const char* leave_button_caption = "Verlaten";
inline constexpr const char* year_choice_label = "Inkomstenjaar";
inline constexpr const char* credit_button_caption = "fiche28150 " FICHE_VERSION " - gemaakt door de dienst ICT";

enum class WindowOutcome {
    Open,    // the window still waits for the user
    Left,    // "Verlaten", the close request, or the template missing
    Chosen,  // a usable workbook was chosen: the run may start
};

struct StartWindowResult {
    WindowOutcome outcome = WindowOutcome::Open;
    std::string filename;  // the latest choice, exactly as the dialog returned it
    std::string loglevel;  // from the settings file beside the workbook, or empty
    DebugLog log;          // the log file that settings file switched on, or a silent log
    int income_year = default_income_year;  // the year chosen beside the buttons
};

// The year the user chose for the last run (QSettings, user scope), when the
// tool still knows it; the default year otherwise.
int remembered_income_year();
void remember_income_year(int income_year);

class StartWindow final : public QWidget {
    Q_OBJECT
public:
    // The boxes of a refused choice go through `dialogs`; both must outlive the window.
    StartWindow(FileChooser& chooser, UserDialogs& dialogs, QWidget* parent = nullptr);

    const StartWindowResult& result() const { return result_; }

    QPushButton* open_button() const { return open_button_; }
    QPushButton* leave_button() const { return leave_button_; }
    QPushButton* credit_button() const { return credit_button_; }
    QComboBox* year_choice() const { return year_choice_; }
    StartCanvas* canvas() const { return canvas_; }

    // The open button: choose, judge, read the settings, then leave or quit.
    void callback();
    // Closes the window for good; the run does not start.
    void verlaat();

signals:
    // The window has closed with its outcome decided; the event loop may end.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Closes the window after a usable choice; the run starts next.
    void quit();
    void end_with(WindowOutcome outcome);
    void set_up_run_settings();

    FileChooser& chooser_;
    UserDialogs& dialogs_;
    StartWindowResult result_;
    bool settings_loaded_ = false;

    StartCanvas* canvas_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QPushButton* leave_button_ = nullptr;
    QPushButton* credit_button_ = nullptr;
    QComboBox* year_choice_ = nullptr;  // the years of the form registry, in ascending order
};

}  // namespace fiche
