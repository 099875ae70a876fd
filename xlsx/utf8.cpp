/*
 * Counts and cuts UTF-8 text by character, and tests whether text can stand in XML. Counting and
 * cutting accept malformed bytes and still advance, while the XML test rejects them; all three
 * take the expected length from the lead byte.
 */
#include "xlsx/utf8.h"

#include <cstdint>

namespace fiche {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Also gives 1 for a byte that cannot lead a sequence, so callers that step over text move on.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Byte length of the character at `pos`, never past the end of `text`.
std::size_t char_bytes(std::string_view text, std::size_t pos) {
    std::size_t n = sequence_length(static_cast<unsigned char>(text[pos]));
    std::size_t have = 1;
    // A broken sequence ends at the first byte that does not continue it: E2 82 followed by "A" is
    // one character of 2 bytes, then "A".
    while (have < n && pos + have < text.size() && is_continuation(static_cast<unsigned char>(text[pos + have])))
        ++have;
    return have;
}

}  // namespace

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += char_bytes(text, pos)) ++count;
    return count;
}

// Returns a view into text, empty when first lies past the end. For "aéb" with first 1 and count
// 1, pos is 1 and end 3.
std::string_view utf8_substr(std::string_view text, std::size_t first, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < first && pos < text.size(); ++i) pos += char_bytes(text, pos);
    std::size_t end = pos;
    for (std::size_t i = 0; i < count && end < text.size(); ++i) end += char_bytes(text, end);
    return text.substr(pos, end - pos);
}

bool has_xml_unsafe_char(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return true;
            ++pos;
            continue;
        }
        const std::size_t n = sequence_length(lead);
        // At this point a length of 1 means an invalid lead byte; the size check keeps the loop
        // below within text.
        if (n == 1 || pos + n > text.size()) return true;
        std::uint32_t cp = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (std::size_t i = 1; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[pos + i]);
            if (!is_continuation(c)) return true;
            // Each continuation byte adds 6 bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Rejects a code point written longer than needed, such as C0 AF for 0x2F.
        const bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF) return true;
        if (cp >= 0xD800 && cp <= 0xDFFF) return true;
        if (cp == 0xFFFE || cp == 0xFFFF) return true;
        pos += n;
    }
    return false;
}

}  // namespace fiche
