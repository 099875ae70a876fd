/*
 * Keeps one self-overwriting status line on err_. reading() and writing() build a text and hand it
 * to show(), which records the text, width and time; reading() holds back by that time, writing()
 * does not. finished() wipes the line and clears this state, so the next reading() shows at once.
 */
#include "app/terminal_progress.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "app/progress_text.h"
#include "platform/terminal.h"

namespace fiche {
namespace {

// Characters as the terminal counts them: UTF-8 continuation bytes take no column.
std::size_t characters_in(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

void TerminalProgress::reading(std::string_view workbook, std::int64_t row, std::optional<std::int64_t> last_row) {
    if (last_shown_ && clock_() - *last_shown_ < update_interval) return;
    show(reading_text(workbook, row, last_row));
}

void TerminalProgress::writing(std::string_view workbook) { show(writing_text(workbook)); }

void TerminalProgress::finished() {
    if (shown_width_ > 0) err_ << ('\r' + std::string(shown_width_, ' ') + '\r') << std::flush;
    shown_width_ = 0;
    shown_.clear();
    last_shown_.reset();
}

void TerminalProgress::show(const std::string& text) {
    if (shown_width_ > 0 && text == shown_) return;  // the terminal shows it already
    const std::size_t width = characters_in(text);
    // Blanks over what a longer line before it left behind.
    const std::string line = '\r' + text + std::string(shown_width_ > width ? shown_width_ - width : 0, ' ');
    err_ << line << std::flush;
    // The padding still occupies the old width, so the larger one is kept: after 10 characters and
    // then 6, four blanks are added and finished() wipes all 10.
    shown_width_ = std::max(width, shown_width_);
    shown_ = text;
    last_shown_ = clock_();
}

std::unique_ptr<RunProgress> progress_on(std::ostream& err) {
    if (&err == &std::cerr && standard_error_is_terminal()) return std::make_unique<TerminalProgress>(err);
    return std::make_unique<NoProgress>();
}

}  // namespace fiche
