/*
 * Builds the text of a field's messages by appending to a string the caller owns, so a longer
 * report line can be put together without temporaries. The map function writes the braces and the
 * field name, then passes each message to the quoting function, which picks one quote character
 * and escapes byte by byte.
 */
#include "validation/error_map.h"

namespace fiche {
namespace {

// Writes the low eight bits as two lowercase digits: 0x1B becomes \x1b.
void append_hex_escape(std::string& out, unsigned code) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(hex[(code >> 4) & 0xF]);
    out.push_back(hex[code & 0xF]);
}

}  // namespace

void append_quoted_message(std::string& out, std::string_view message) {
    const bool has_single = message.find('\'') != std::string_view::npos;
    const bool has_double = message.find('"') != std::string_view::npos;
    // it's is enclosed in double quotes; a message with both kinds gets single quotes, and its own
    // single quotes are escaped.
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
            // U+0080..U+009F, the second block of control characters.
            append_hex_escape(out, static_cast<unsigned char>(message[i + 1]));
            // Skips the second byte, already written as the escape: C2 85 gives \x85.
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back(quote);
}

// The field name goes in unescaped; no messages gives an empty list.
void append_error_map_text(std::string& out, std::string_view field, std::span<const std::string> messages) {
    out += "{'";
    out += field;
    out += "': [";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) out += ", ";
        append_quoted_message(out, messages[i]);
    }
    out += "]}";
}

std::string error_map_text(std::string_view field, std::span<const std::string> messages) {
    std::string out;
    append_error_map_text(out, field, messages);
    return out;
}

}  // namespace fiche
