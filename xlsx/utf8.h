#pragma once
// Character-level helpers for the UTF-8 text that the reader produces. Lengths
// in this tool always count characters (code points), never bytes.

#include <cstddef>
#include <string_view>

namespace fiche {

// Number of code points; a byte that does not start a sequence counts as one.
std::size_t utf8_length(std::string_view text);

// The part of `text` from character `first` (0-based), at most `count` characters.
std::string_view utf8_substr(std::string_view text, std::size_t first, std::size_t count);

// True when `text` holds a character that an XML 1.0 document cannot carry:
// a control character other than tab, line feed and carriage return,
// U+FFFE/U+FFFF, a surrogate code point (which the reader keeps for an
// unpaired _xD800_ escape), or a byte sequence that is not UTF-8.
bool has_xml_unsafe_char(std::string_view text);

}  // namespace fiche
