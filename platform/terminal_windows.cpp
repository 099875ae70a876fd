#include "platform/terminal.h"

#include <windows.h>

namespace fiche {

// Only a console has a console mode: a file, a pipe and also the NUL
// device (which _isatty takes for a terminal) have none.
bool standard_error_is_terminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace fiche
