/*
 * Turns dialog calls into terminal output, with titles, messages and notes on err_ and the output
 * paths and summary lines on out_. Titles, messages and notes pass through one_line(), while paths
 * and summary lines are written as given. The richer calls delegate to the simpler ones, so the
 * three-argument final_message() alone writes the two paths.
 */
#include "app/terminal_dialogs.h"

#include <ostream>
#include <string>

namespace fiche {

std::string one_line(std::string_view text) {
    std::string line;
    // A break is held back until a character other than a blank follows, so leading and trailing
    // breaks add nothing: "a \r\n  b" becomes "a b".
    bool pending_blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            pending_blank = true;
            continue;
        }
        if (pending_blank) {
            // Only spaces are skipped here; a tab after a break is kept.
            if (c == ' ') continue;
            if (!line.empty()) line.push_back(' ');
            pending_blank = false;
        }
        line.push_back(c);
    }
    return line;
}

void TerminalDialogs::information(std::string_view title, std::string_view text) {
    err_ << one_line(title) << ": " << one_line(text) << '\n' << std::flush;
}

void TerminalDialogs::error(std::string_view title, std::string_view text) { information(title, text); }

void TerminalDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) {
    err_ << one_line(title) << '\n';
    out_ << xml_file << '\n' << print_file << '\n' << std::flush;
}

// The note goes to standard error with the title: standard output keeps
// only the paths, for scripts.
void TerminalDialogs::final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                    std::string_view note) {
    if (!note.empty()) err_ << one_line(note) << '\n';
    final_message(title, xml_file, print_file);
}

}  // namespace fiche

namespace fiche {

void TerminalDialogs::error_with_marked_workbook(std::string_view title, std::string_view text,
                                                 const std::string& marked_workbook) {
    error(title, text);
    err_ << "Gemarkeerd werkboek: " << marked_workbook << '\n' << std::flush;
}

void TerminalDialogs::final_message_with_summary(std::string_view title, std::string_view xml_file,
                                                 std::string_view print_file, std::string_view note,
                                                 const std::vector<std::string>& summary) {
    // The paths go first, so a script finds them on the first two lines this call writes to out_,
    // ahead of the summary.
    final_message(title, xml_file, print_file, note);
    check_summary(summary);
}

void TerminalDialogs::check_summary(const std::vector<std::string>& summary) {
    for (const std::string& line : summary) out_ << line << '\n';
    out_ << std::flush;
}

}  // namespace fiche
