#pragma once
// Whether the process's standard error is a terminal a person watches, as
// opposed to a file, a pipe or nothing: progress lines that overwrite
// themselves belong on the first only.

namespace fiche {

bool standard_error_is_terminal();

}  // namespace fiche
