#pragma once
// The console the program writes its messages to.

namespace fiche {

// The terminal shows the program's UTF-8 text as written (Dutch letters such
// as ë, any folder name): on Windows std::cout and std::cerr write to a
// console as UTF-16 (redirected, they stay UTF-8 bytes); elsewhere nothing
// changes. Call once, at the start of main, before anything is written.
void use_utf8_console();

// Before the start window: a program for the Windows console gets a console
// window of its own when started from Explorer or the start menu, which the
// start window does not need; that console is closed (it shows only for a
// moment). A console shared with a command prompt stays. Nothing elsewhere.
void close_console_made_for_this_program();

}  // namespace fiche
