#pragma once
// What the program entry checks about the process it runs in: a display for
// the start window, and standard output, which may be a pipe that was
// closed or a file on a full disk.

#include <cstdio>
#include <functional>
#include <iosfwd>

namespace fiche {

// Looks up an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether a window can be shown. On Linux: QT_QPA_PLATFORM names a platform
// other than xcb (offscreen, wayland...), or DISPLAY or WAYLAND_DISPLAY is
// set. Elsewhere there is always a desktop.
bool display_available(const EnvironmentLookup& environment);

// What to print instead of the start window.
extern const char* const no_display_text;

// A write to a closed pipe fails with EPIPE instead of killing the process,
// so that the failure is seen and reported.
void ignore_broken_pipe();

// Flushes standard output (`out`, and the stream `cout` over it). When that
// fails, says so on `err`; the status is then NotPrinted, unless `status`
// already tells of a failure. Returns the status to end with.
int settle_standard_output(int status, std::ostream& cout, std::FILE* out, std::ostream& err);

}  // namespace fiche
