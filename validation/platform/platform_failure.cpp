#include "validation/platform/platform_failure.h"

#include <stdexcept>
#include <string_view>

namespace fiche::platform {
namespace {

void append_hex_escape(std::string& out, unsigned code) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(hex[(code >> 4) & 0xF]);
    out.push_back(hex[code & 0xF]);
}

// The quoting of the error report's messages: single quotes, or double quotes
// when the message holds a single quote and no double quote; a backslash
// doubled, the enclosing quote escaped, control characters written as
// escapes so that the line stays one line. This library stands below the
// report's own code, so it carries the rule itself; the tests hold both to
// the same texts.
void append_quoted(std::string& out, std::string_view message) {
    const bool has_single = message.find('\'') != std::string_view::npos;
    const bool has_double = message.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    out.push_back(quote);
    for (std::size_t i = 0; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (c == '\\' || c == static_cast<unsigned char>(quote)) {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            append_hex_escape(out, c);
        } else if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(message[i + 1]) <= 0x9F) {
            append_hex_escape(out, static_cast<unsigned char>(message[i + 1]));
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back(quote);
}

void append_error_map(std::string& out, const Failure& failure) {
    out += "{'";
    out += failure.field;
    out += "': [";
    for (std::size_t i = 0; i < failure.messages.size(); ++i) {
        if (i > 0) out += ", ";
        append_quoted(out, failure.messages[i]);
    }
    out += "]}";
}

}  // namespace

std::string cell_address(std::int64_t row, int column) {
    if (column < 0 || column >= 26) throw std::out_of_range("cell_address: column " + std::to_string(column));
    std::string address(1, static_cast<char>('A' + column));
    address += std::to_string(row);
    return address;
}

std::string report_line(const Failure& failure) {
    std::string line;
    if (failure.sheet == Sheet::general_data) {
        line = "Blad Algemeen: ";
    } else {
        line = "Blad Fische28150: cel:";
        line += Geef_coordinate(failure.row, failure.column);
        line += " value: ";
        append_value_text(line, failure.value);
        line += ' ';
    }
    append_error_map(line, failure);
    return line;
}

}  // namespace fiche::platform
