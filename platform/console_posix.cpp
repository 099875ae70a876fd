#include "platform/console.h"

namespace fiche {

// Terminals take the bytes as they are.
void use_utf8_console() {}

}  // namespace fiche
