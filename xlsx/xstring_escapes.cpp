/*
 * Decodes _xHHHH_ escapes and appends the text to `out` as UTF-8. append_unescaped looks for
 * candidates, escape_at decides whether one is complete, and append_utf8 writes the character,
 * after two surrogate escapes in a row have been joined. Everything else is copied byte for byte.
 */
#include "xlsx/xstring_escapes.h"

#include <cstdint>

namespace fiche {
namespace {

constexpr std::size_t escape_length = 7;  // _xHHHH_

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the escape at the start of `text`, or -1.
std::int32_t escape_at(std::string_view text) {
    // The length is tested first, so the indexes up to 6 exist.
    if (text.size() < escape_length || text[0] != '_' || text[1] != 'x' || text[6] != '_') return -1;
    std::int32_t unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const int digit = hex_value(text[i]);
        if (digit < 0) return -1;
        // "_x0041_" runs through 0, 0, 4 and 65, the letter A; four digits give at most 0xFFFF.
        unit = unit * 16 + digit;
    }
    return unit;
}

// Takes any value up to 0x10FFFF, a lone surrogate included: 0x20AC becomes E2 82 AC and 0xD800
// becomes ED A0 80.
void append_utf8(std::string& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

bool is_high_surrogate(std::int32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void append_unescaped(std::string& out, std::string_view raw) {
    std::size_t done = 0;  // raw[0..done) has been copied or decoded
    for (std::size_t at = raw.find("_x"); at != std::string_view::npos; at = raw.find("_x", at)) {
        const std::int32_t unit = escape_at(raw.substr(at));
        if (unit < 0) {
            // One step only, so the real escape in "_x_x0041_" is still found and the result is
            // "_xA".
            ++at;
            continue;
        }
        out.append(raw.substr(done, at - done));
        std::size_t consumed = escape_length;
        std::uint32_t code_point = static_cast<std::uint32_t>(unit);
        if (is_high_surrogate(unit)) {
            // An escape was found at `at`, so this position is at most the end of `raw`. The -1
            // for no escape is not a low surrogate.
            const std::int32_t next = escape_at(raw.substr(at + escape_length));
            if (is_low_surrogate(next)) {
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                code_point = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                             (static_cast<std::uint32_t>(next) - 0xDC00);
                consumed += escape_length;
            }
        }
        append_utf8(out, code_point);
        // Decoded text is not scanned again: "_x005F_x0041_" gives the literal "_x0041_".
        at += consumed;
        done = at;
    }
    out.append(raw.substr(done));
}

}  // namespace fiche
