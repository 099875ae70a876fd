#pragma once
// The run's message boxes as Qt message boxes. While the start window is open
// the boxes stand over it; once it is gone they are parented to a main window
// that is never shown, so the user sees only the box.

#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/user_dialogs.h"

namespace fiche {

// Hands a file URL to the system's program for it (QDesktopServices::openUrl
// in the program; a recorder in the tests).
using UrlOpener = std::function<void(const QUrl&)>;

inline constexpr const char* open_marked_workbook_label = "Gemarkeerd werkboek openen";

class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(UrlOpener open_url = {});
    ~QtUserDialogs() override;
    QtUserDialogs(const QtUserDialogs&) = delete;
    QtUserDialogs& operator=(const QtUserDialogs&) = delete;

    // Boxes stand over `window` for as long as it exists.
    void attach_to(QWidget* window) { start_window_ = window; }

    void information(std::string_view title, std::string_view text) override;
    void error(std::string_view title, std::string_view text) override;
    void pause_after_error() override;
    // Shown over a fresh hidden main window, destroyed once the box is closed.
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) override;
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                       std::string_view note) override;
    // The error box with a button that opens the marked copy as a file URL.
    void error_with_marked_workbook(std::string_view title, std::string_view text,
                                    const std::string& marked_workbook) override;
    // The final message with the summary lines after a blank line.
    void final_message_with_summary(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                    std::string_view note, const std::vector<std::string>& summary) override;

private:
    QWidget* box_parent();

    UrlOpener open_url_;
    QPointer<QWidget> start_window_;
    std::unique_ptr<QMainWindow> hidden_main_window_;
};

}  // namespace fiche
