#pragma once
// The run's message boxes as Qt message boxes. While the start window is open
// the boxes stand over it; once it is gone they are parented to a main window
// that is never shown, so the user sees only the box.

#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/user_dialogs.h"

namespace fiche {

class QtUserDialogs final : public UserDialogs {
public:
    QtUserDialogs();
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

private:
    QWidget* box_parent();

    QPointer<QWidget> start_window_;
    std::unique_ptr<QMainWindow> hidden_main_window_;
};

}  // namespace fiche
