#pragma once
// Spreadsheet text stores a character that XML cannot carry (a control
// character, say) as the escape _xHHHH_, the UTF-16 code unit in hex; a
// literal "_x0041_" typed by the user is stored with its underscore escaped
// as _x005F_. The reader decodes these escapes in every text it reads.

#include <string>
#include <string_view>

namespace fiche {

// Appends `raw` to `out` with each _xHHHH_ escape replaced by its character:
// two escapes that form a UTF-16 surrogate pair become one code point; an
// unpaired surrogate is kept as its 3-byte encoding, so the validation can
// report it rather than the reader dropping it silently.
void append_unescaped(std::string& out, std::string_view raw);

}  // namespace fiche
