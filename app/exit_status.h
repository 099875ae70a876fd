#pragma once

namespace fiche {

// How the process ends; the window and the command line use the same codes.
// README.md lists every one of them.
enum class ExitStatus : int {
    Converted = 0,         // outputs written, or the user left the start window
    ValidationErrors = 1,  // the error report lists what to fix
    OutputFailed = 2,      // an output file could not be written (or would replace a template)
    InputUnusable = 3,     // no such file, wrong kind of file, damaged workbook, template missing
    Cancelled = 4,         // the user stopped the run; every file of an earlier run is as it was
    Usage = 64,            // wrong command-line use
    NoDisplay = 69,        // the start window was asked for where there is no display
    InternalError = 70,    // a fault of the program itself, or too little memory
    NotPrinted = 74,       // the output paths could not be written to standard output
};

inline int to_int(ExitStatus s) { return static_cast<int>(s); }

}  // namespace fiche
