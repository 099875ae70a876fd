/*
 * Appends tags and values to a caller's buffer, one line per leaf or container tag. Text passes
 * through the escaping step; element names are written as they are, so they must be valid XML
 * names. Nothing checks nesting: the caller pairs start and end lines.
 */
#include "declaration/xml/xml_text.h"

#include <charconv>

namespace fiche {
namespace {

void open_tag(std::string& out, std::string_view name) {
    out.push_back('<');
    out.append(name);
    out.push_back('>');
}

void close_tag_line(std::string& out, std::string_view name) {
    out.append("</");
    out.append(name);
    out.append(">\n");
}

}  // namespace

// Copies unescaped stretches in one go. For "a&b" the "&" at index 1 flushes "a", appends "&amp;"
// and moves run_start to 2; the final append adds "b".
void append_escaped(std::string& out, std::string_view text) {
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '\r': entity = "&#13;"; break;
            default: continue;
        }
        out.append(text, run_start, i - run_start);
        out.append(entity);
        run_start = i + 1;
    }
    // When the text ends in an escaped character, run_start equals its size and this appends
    // nothing.
    out.append(text, run_start, std::string_view::npos);
}

void append_start_line(std::string& out, std::string_view name) {
    open_tag(out, name);
    out.push_back('\n');
}

void append_end_line(std::string& out, std::string_view name) { close_tag_line(out, name); }

void append_leaf_text(std::string& out, std::string_view name, std::string_view text) {
    open_tag(out, name);
    append_escaped(out, text);
    close_tag_line(out, name);
}

void append_leaf_number(std::string& out, std::string_view name, std::int64_t number) {
    open_tag(out, name);
    // Room for the sign and 19 digits of any 64-bit number.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
    close_tag_line(out, name);
}

void append_leaf_value(std::string& out, std::string_view name, const CellValue& value) {
    open_tag(out, name);
    if (value.is_text())
        append_escaped(out, value.as_text());
    else
        append_value_text(out, value);
    close_tag_line(out, name);
}

}  // namespace fiche
