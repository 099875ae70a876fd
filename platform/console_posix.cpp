#include "platform/console.h"

namespace fiche {

// Terminals take the bytes as they are.
void use_utf8_console() {}

// A terminal is only there when the user started the program from one.
void close_console_made_for_this_program() {}

}  // namespace fiche
