/*
 * Wraps a set of boxes: each call first ends the progress display, then passes its arguments on
 * unchanged. The two steps must keep this order, as the box may hold the user up while progress
 * still shows. Both objects are held by reference and must outlive the wrapper. Two boxes in a row
 * call finished() twice, so a RunProgress has to accept that.
 */
#include "app/progress_closing_dialogs.h"

namespace fiche {

void ProgressClosingDialogs::information(std::string_view title, std::string_view text) {
    progress_.finished();
    boxes_.information(title, text);
}

void ProgressClosingDialogs::error(std::string_view title, std::string_view text) {
    progress_.finished();
    boxes_.error(title, text);
}

// Has no text to show, yet ends the progress as well, so it does not rely on a box before it.
void ProgressClosingDialogs::pause_after_error() {
    progress_.finished();
    boxes_.pause_after_error();
}

void ProgressClosingDialogs::final_message(std::string_view title, std::string_view xml_file,
                                           std::string_view print_file) {
    progress_.finished();
    boxes_.final_message(title, xml_file, print_file);
}

// Goes to the overload that takes the note; the shorter one would lose it.
void ProgressClosingDialogs::final_message(std::string_view title, std::string_view xml_file,
                                           std::string_view print_file, std::string_view note) {
    progress_.finished();
    boxes_.final_message(title, xml_file, print_file, note);
}

// Forwarded as its own kind of box, since falling back on error() would drop the path of the
// marked workbook.
void ProgressClosingDialogs::error_with_marked_workbook(std::string_view title, std::string_view text,
                                                        const std::string& marked_workbook) {
    progress_.finished();
    boxes_.error_with_marked_workbook(title, text, marked_workbook);
}

void ProgressClosingDialogs::final_message_with_summary(std::string_view title, std::string_view xml_file,
                                                        std::string_view print_file, std::string_view note,
                                                        const std::vector<std::string>& summary) {
    progress_.finished();
    boxes_.final_message_with_summary(title, xml_file, print_file, note, summary);
}

void ProgressClosingDialogs::check_summary(const std::vector<std::string>& summary) {
    progress_.finished();
    boxes_.check_summary(summary);
}

}  // namespace fiche
