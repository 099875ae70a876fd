#pragma once

namespace fiche {

// How the process ends; the window and the command line use the same codes.
enum class ExitStatus : int {
    Converted = 0,         // outputs written, or the user left the start window
    ValidationErrors = 1,  // the error report lists what to fix
    OutputFailed = 2,      // an output file could not be written
    InputUnusable = 3,     // no such file, wrong kind of file, damaged workbook, template missing
    Usage = 64,            // wrong command-line use
};

inline int to_int(ExitStatus s) { return static_cast<int>(s); }

}  // namespace fiche
