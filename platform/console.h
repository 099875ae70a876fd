#pragma once
// The terminal shows the program's UTF-8 text as written (Dutch letters
// such as ë); on Windows the console is told so, elsewhere nothing changes.

namespace fiche {

void use_utf8_console();

}  // namespace fiche
