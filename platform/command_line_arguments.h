#pragma once
// The program's arguments as UTF-8 text, the form every path in the tool
// has (see paths.h).

#include <string>
#include <vector>

namespace fiche {

// The arguments after the program's name. On POSIX `argv` as it is. On
// Windows `argv` holds them in the ANSI code page, which loses every
// character it lacks (a folder "Zoë's aangifte" on a PC whose code page has
// no ë cannot be named), so they are read from the wide command line instead
// and `argv` is not used.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace fiche
