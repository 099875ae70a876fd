#pragma once
// The terminal shows the program's UTF-8 text as written (Dutch letters
// such as ë, any folder name): on Windows std::cout and std::cerr write to a
// console as UTF-16 (redirected, they stay UTF-8 bytes); elsewhere nothing
// changes. Call once, at the start of main, before anything is written.

namespace fiche {

void use_utf8_console();

}  // namespace fiche
