#include "platform/console.h"

#include <windows.h>

namespace fiche {

void use_utf8_console() { ::SetConsoleOutputCP(CP_UTF8); }

}  // namespace fiche
