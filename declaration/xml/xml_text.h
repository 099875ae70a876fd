#pragma once
// The few pieces of XML text the declaration is made of, appended to a
// caller's buffer so that a record is built without temporary strings.
// Layout: every element starts on a line of its own with no indentation; a
// leaf keeps start tag, text and end tag on one line; lines end in "\n".

#include <cstdint>
#include <string>
#include <string_view>

#include "base/cell_value.h"

namespace fiche {

// Character data: "&", "<" and ">" as entity references, and a carriage
// return as "&#13;" so that it survives a parser's line-end normalisation.
void append_escaped(std::string& out, std::string_view text);

// "<name>\n" and "</name>\n" for an element that holds other elements.
void append_start_line(std::string& out, std::string_view name);
void append_end_line(std::string& out, std::string_view name);

// "<name>text</name>\n" with the text escaped. Empty text gives
// "<name></name>", never the empty-element form, so every leaf looks alike.
void append_leaf_text(std::string& out, std::string_view name, std::string_view text);

// "<name>digits</name>\n".
void append_leaf_number(std::string& out, std::string_view name, std::int64_t number);

// "<name>value text</name>\n", escaped. Only a text value can hold a
// character that needs escaping, so the others are written directly.
void append_leaf_value(std::string& out, std::string_view name, const CellValue& value);

}  // namespace fiche
