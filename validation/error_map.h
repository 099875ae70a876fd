#pragma once
// The error map of one failed field and its text form in the error report:
// {'v0014_naam': ['M1', 'M2']}. Messages are quoted the way the report has
// always shown them: single quotes, or double quotes when the message holds a
// single quote and no double quote.

#include <span>
#include <string>
#include <string_view>

namespace fiche {

// `message` between quotes, with a backslash doubled, the enclosing quote
// escaped, and line breaks, tabs and other control characters written as
// escapes (\n, \t, \r, \xNN), so that a report line stays one line.
void append_quoted_message(std::string& out, std::string_view message);

// "{'<field>': [<quoted message>, ...]}".
void append_error_map_text(std::string& out, std::string_view field, std::span<const std::string> messages);
std::string error_map_text(std::string_view field, std::span<const std::string> messages);

}  // namespace fiche
