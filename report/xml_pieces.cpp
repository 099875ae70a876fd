/*
 * Encodes text in two layers: spreadsheet_text first, then xml_escaped on its result, which may
 * still hold characters such as "&". Both work byte by byte, and the bytes of multi-byte UTF-8
 * characters pass through unchanged.
 */
#include "report/xml_pieces.h"

#include <cctype>
#include <cstdio>

namespace fiche {
namespace {

// An escape takes seven bytes; checking the length first keeps the later reads inside the text.
bool is_escape_at(std::string_view text, std::size_t i) {
    if (i + 7 > text.size() || text[i] != '_' || (text[i + 1] != 'x' && text[i + 1] != 'X') || text[i + 6] != '_')
        return false;
    for (std::size_t k = i + 2; k < i + 6; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

}  // namespace

std::string xml_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string spreadsheet_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '_' && is_escape_at(text, i)) {
            // Replacing the first underscore is enough: _x0041_ becomes _x005F_x0041_, which reads
            // back as the original text.
            out += "_x005F_";
        } else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
            // Seven characters and the closing null; a carriage return gives _x000D_.
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", c);
            out += escape;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace fiche
