/*
 * Scans a settings stream line by line for one value. The last section header read decides where
 * the lines after it belong, so order matters. The scan always runs to the end of input: a later
 * match replaces an earlier one, and unreadable lines after a match are still noted.
 */
#include "app/settings_file_reader.h"

namespace fiche {
namespace {

// Does not depend on the locale, as isspace does. Because '\r' is a blank, trimming also cleans up
// CRLF line ends.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result points into the caller's characters and lives no longer than they do.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads one line without its end into `line`, keeping at most `limit` + 1
// characters so that a huge line costs no memory. False at the end of input.
bool read_bounded_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    std::streambuf* const buffer = in.rdbuf();
    int c = buffer->sbumpc();
    // Only an end before the first character stops the scan; a last line without '\n' is still
    // returned.
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && c != '\n') {
        // 198 characters still fit and the 199th sets `too_long`. The rest is read but dropped, so
        // the next call starts at a new line. A '\r' counts as a character.
        if (line.size() < settings_line_limit) {
            line.push_back(static_cast<char>(c));
        } else {
            too_long = true;
        }
        c = buffer->sbumpc();
    }
    return true;
}

// Drops a ';' comment that follows a blank inside a value.
std::string_view without_inline_comment(std::string_view value) {
    // A ';' without a blank before it belongs to the value: "a;b" stays whole, "a ;b" becomes "a
    // ".
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == ';' && is_blank(value[i - 1])) return value.substr(0, i);
    }
    return value;
}

}  // namespace

SettingsFileScan scan_settings_file(std::istream& in, std::string_view section, std::string_view name) {
    SettingsFileScan scan;
    std::string current_section;
    std::string line;
    bool too_long = false;
    for (int number = 1; read_bounded_line(in, line, too_long); ++number) {
        if (too_long) {
            if (scan.first_long_line == 0) scan.first_long_line = number;
            continue;
        }
        std::string_view text = line;
        // A UTF-8 byte order mark would otherwise hide a '[' at the start of the file.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        text = trimmed(text);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        if (text.front() == '[') {
            const auto close = text.find(']');
            if (close == std::string_view::npos) {
                if (scan.first_broken_line == 0) scan.first_broken_line = number;
                continue;
            }
            // The name is not trimmed, so "[ LOGLEVEL ]" does not match LOGLEVEL.
            current_section = std::string(text.substr(1, close - 1));
            continue;
        }
        // The first of either sign splits the line, so "a = b:c" has the value "b:c".
        const auto separator = text.find_first_of("=:");
        if (separator == std::string_view::npos) {
            if (scan.first_broken_line == 0) scan.first_broken_line = number;
            continue;
        }
        const std::string_view key = trimmed(text.substr(0, separator));
        if (current_section == section && key == name) {
            // The outer trim removes the blank left before a dropped comment. The copy is needed
            // because `line` is reused for the next line.
            scan.value = std::string(trimmed(without_inline_comment(trimmed(text.substr(separator + 1)))));
        }
    }
    return scan;
}

}  // namespace fiche
