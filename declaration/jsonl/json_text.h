#pragma once
// The pieces of a line's text as nlohmann's dump writes them (no spaces,
// UTF-8 kept as it is), appended to a buffer without a temporary per piece.

#include <string>
#include <string_view>

namespace fiche::jsonl {

// A JSON string. Printable ASCII with nothing to escape is copied as it is;
// any other text goes through nlohmann's dump itself, so that the escapes and
// the UTF-8 check stay exactly its own: throws nlohmann::json::type_error
// when the text is not valid UTF-8.
void append_json_string(std::string& out, std::string_view text);

}  // namespace fiche::jsonl
