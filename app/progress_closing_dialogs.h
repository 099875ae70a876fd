#pragma once
// The run's boxes with the progress put away first: a box never stands
// beside a progress dialog still showing the last row, and on a terminal
// the box's line never lands behind a progress line. Every box goes on to
// `boxes` unchanged.

#include "app/run_progress.h"
#include "app/user_dialogs.h"

namespace fiche {

class ProgressClosingDialogs final : public UserDialogs {
public:
    ProgressClosingDialogs(UserDialogs& boxes, RunProgress& progress) : boxes_(boxes), progress_(progress) {}

    void information(std::string_view title, std::string_view text) override;
    void error(std::string_view title, std::string_view text) override;
    void pause_after_error() override;
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) override;
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                       std::string_view note) override;
    void error_with_marked_workbook(std::string_view title, std::string_view text,
                                    const std::string& marked_workbook) override;
    void final_message_with_summary(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                    std::string_view note, const std::vector<std::string>& summary) override;
    void check_summary(const std::vector<std::string>& summary) override;

private:
    UserDialogs& boxes_;
    RunProgress& progress_;
};

}  // namespace fiche
