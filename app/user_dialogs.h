#pragma once
// Every message the run shows goes through this one seam: the window answers
// with Qt message boxes, the command line with lines on the terminal, and the
// tests with a recorder.

#include <string>
#include <string_view>
#include <vector>

namespace fiche {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A modal information box with an OK button.
    virtual void information(std::string_view title, std::string_view text) = 0;

    // The modal error box of the abort ("Fouten gevonden").
    virtual void error(std::string_view title, std::string_view text) = 0;

    // The short wait after the abort's error box (the window waits 2 seconds).
    virtual void pause_after_error() = 0;

    // The final message of a successful run, naming both output files.
    virtual void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) = 0;

    // The same with a note below the paths (the income year, the warnings);
    // an empty note is the message above. Boxes that show no notes keep it.
    virtual void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                               std::string_view note) {
        (void)note;
        final_message(title, xml_file, print_file);
    }

    // The abort's error box with a way to open `marked_workbook`, the marked
    // copy of the workbook, in the system's spreadsheet program. Without
    // such a way it is the plain error box.
    virtual void error_with_marked_workbook(std::string_view title, std::string_view text,
                                            const std::string& marked_workbook) {
        static_cast<void>(marked_workbook);
        error(title, text);
    }

    // The final message with its note, followed by `summary`, the lines the
    // user checks against the books (number of fiches, total per amount zone).
    virtual void final_message_with_summary(std::string_view title, std::string_view xml_file,
                                            std::string_view print_file, std::string_view note,
                                            const std::vector<std::string>& summary) {
        static_cast<void>(summary);
        final_message(title, xml_file, print_file, note);
    }

    // The same summary after a clean check, where no file is written.
    virtual void check_summary(const std::vector<std::string>& summary) { static_cast<void>(summary); }
};

}  // namespace fiche
