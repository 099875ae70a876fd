/*
 * Deals with the process around a run: whether a window can open, and whether printed output
 * arrived. ignore_broken_pipe must come before the first write, because settle_standard_output can
 * only report a closed pipe if the process survived writing to it.
 */
#include "app/process_setup.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string_view>

#include "app/exit_status.h"
#include "platform/io_reason.h"

namespace fiche {

const char* const no_display_text =
    "Er is geen beeldscherm om het startvenster te tonen (DISPLAY en WAYLAND_DISPLAY zijn niet gezet). "
    "Zet een werkmap om met: fiche28150 convert WERKMAP (zie fiche28150 --help).";

bool display_available(const EnvironmentLookup& environment) {
#if defined(__linux__)
    // A variable that is set but empty counts as not set.
    const auto set = [&environment](const char* name) {
        const char* value = environment(name);
        return value != nullptr && value[0] != '\0';
    };
    if (set("QT_QPA_PLATFORM")) {
        // A string_view must not be built from null; set() has just ruled that out.
        const std::string_view platform = environment("QT_QPA_PLATFORM");
        // "xcb" with or without options ("xcb:...") needs an X display.
        if (platform.substr(0, 3) != "xcb") return true;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    (void)environment;
    return true;
#endif
}

void ignore_broken_pipe() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int settle_standard_output(int status, std::ostream& cout, std::FILE* out, std::ostream& err) {
    // Cleared so that an error number from an earlier call is not given as the reason.
    errno = 0;
    cout.flush();
    // Earlier failed writes count too, since both the stream and the FILE keep their error state.
    const bool printed = !cout.fail() && std::fflush(out) == 0 && std::ferror(out) == 0;
    if (printed) return status;
    // Taken before `err` is written to, which could change errno.
    const int reason = errno;
    err << "Fout: de uitvoer kan niet naar de standaarduitvoer geschreven worden";
    if (reason != 0) err << " (" << io_reason(reason) << ")";
    err << "; de namen van de aangemaakte bestanden zijn niet of onvolledig getoond.\n" << std::flush;
    return status == to_int(ExitStatus::Converted) ? to_int(ExitStatus::NotPrinted) : status;
}

}  // namespace fiche
