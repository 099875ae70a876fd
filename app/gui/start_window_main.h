#pragma once

namespace fiche {

// Builds the start window, runs the event loop, and on a usable choice the
// conversion run with Qt message boxes. Returns the process exit status.
int run_start_window(int argc, char** argv);

}  // namespace fiche
