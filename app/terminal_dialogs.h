#pragma once
// The message boxes of a run on the command line: each box is one line
// "title: text" on standard error, nothing waits for a click, and the final
// message's paths and the summary go to standard output.

#include <iosfwd>

#include "app/user_dialogs.h"

namespace fiche {

class TerminalDialogs final : public UserDialogs {
public:
    TerminalDialogs(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void information(std::string_view title, std::string_view text) override;
    void error(std::string_view title, std::string_view text) override;
    void pause_after_error() override {}
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) override;
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                       std::string_view note) override;
    // The error line, then "Gemarkeerd werkboek: <path>" on standard error.
    void error_with_marked_workbook(std::string_view title, std::string_view text,
                                    const std::string& marked_workbook) override;
    // The paths, then the summary lines, on standard output.
    void final_message_with_summary(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                    std::string_view note, const std::vector<std::string>& summary) override;
    void check_summary(const std::vector<std::string>& summary) override;

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Line breaks (with the blanks around them) become one blank, so that every
// box is one line of the terminal.
std::string one_line(std::string_view text);

}  // namespace fiche
