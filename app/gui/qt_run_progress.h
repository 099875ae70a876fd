#pragma once
// The run's progress in the window: a QProgressDialog that appears once the
// run has taken about a second (a small workbook never shows it), with the
// rows read out of the sheet's last row, then the writing, and a button
// "Annuleren". The run calls in from the GUI thread, which runs no event
// loop meanwhile, so each update lets Qt handle what waits (painting, the
// click on the button); at most twenty times a second, which costs the
// reading nothing that can be measured.

#include <QProgressDialog>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/run_progress.h"

namespace fiche {

inline constexpr const char* progress_title = "Fiche 281.50 Conversie";
inline constexpr const char* cancel_button_caption = "Annuleren";

class QtRunProgress final : public RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds update_interval{50};

    // The dialog appears once `show_after` has passed since the first report.
    explicit QtRunProgress(std::chrono::milliseconds show_after = std::chrono::seconds(1),
                           Clock clock = &std::chrono::steady_clock::now);
    ~QtRunProgress() override;
    QtRunProgress(const QtRunProgress&) = delete;
    QtRunProgress& operator=(const QtRunProgress&) = delete;

    void reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) override;
    void writing(std::string_view workbook) override;
    // The dialog goes; the next report starts counting to `show_after` anew.
    void finished() override;
    // The button "Annuleren", or the dialog closed by the user.
    bool cancelled() override { return cancelled_; }

private:
    // Shows `label` over a bar at `value` of `maximum` (0 of 0: a busy bar
    // without a known end). `now` is forced for a change of step.
    void show(const QString& label, int value, int maximum, bool now);
    void make_dialog();

    const std::chrono::milliseconds show_after_;
    const Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> first_report_;
    std::chrono::steady_clock::time_point last_update_{};
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

}  // namespace fiche
