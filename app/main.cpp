#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/process_setup.h"
#include "platform/command_line_arguments.h"
#include "platform/console.h"

#ifdef FICHE_WITH_GUI
#include "app/gui/start_window_main.h"
#endif

namespace {

int run(int argc, char** argv) {
    // UTF-8 on every system: every path the tool holds is UTF-8 text.
    const std::vector<std::string> args = fiche::utf8_arguments(argc, argv);
    if (const auto status = fiche::run_command_line(args, std::cout, std::cerr)) return *status;
#ifdef FICHE_WITH_GUI
    // Qt would abort with a message of its own, in English.
    if (!fiche::display_available([](const char* name) { return std::getenv(name); })) {
        std::cerr << fiche::no_display_text << '\n';
        return fiche::to_int(fiche::ExitStatus::NoDisplay);
    }
    fiche::close_console_made_for_this_program();
    return fiche::run_start_window(argc, argv);
#else
    std::cerr << "Deze versie is gebouwd zonder startvenster; zie fiche28150 --help.\n";
    return fiche::to_int(fiche::ExitStatus::Usage);
#endif
}

}  // namespace

// The one place that ends the process and picks its exit status.
int main(int argc, char** argv) {
    fiche::ignore_broken_pipe();
    fiche::use_utf8_console();
    int status = fiche::to_int(fiche::ExitStatus::InternalError);
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "Interne fout: te weinig geheugen.\n";
    } catch (const std::exception& e) {
        std::cerr << "Interne fout: " << e.what() << '\n';
    }
    return fiche::settle_standard_output(status, std::cout, stdout, std::cerr);
}
