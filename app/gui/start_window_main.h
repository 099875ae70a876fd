#pragma once

#include "app/conversion_run.h"
#include "app/gui/start_window.h"

namespace fiche {

// The run the start window's choice asks for: the workbook, its settings and
// the income year chosen beside the buttons.
ConversionRequest conversion_request(const StartWindowResult& result);

// Builds the start window, runs the event loop, and on a usable choice the
// conversion run with Qt message boxes. Returns the process exit status.
int run_start_window(int argc, char** argv);

}  // namespace fiche
