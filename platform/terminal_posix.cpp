/*
 * Asks isatty about the standard error descriptor; a closed one counts as no terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace fiche {

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace fiche
