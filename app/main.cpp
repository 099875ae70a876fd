#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"

#ifdef FICHE_WITH_GUI
#include "app/gui/start_window_main.h"
#endif

// The one place that ends the process and picks its exit status.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (const auto status = fiche::run_command_line(args, std::cout, std::cerr)) return *status;
#ifdef FICHE_WITH_GUI
        return fiche::run_start_window(argc, argv);
#else
        std::cerr << "Deze versie is gebouwd zonder startvenster; zie fiche28150 --help.\n";
        return fiche::to_int(fiche::ExitStatus::Usage);
#endif
    } catch (const std::exception& e) {
        std::cerr << "Interne fout: " << e.what() << '\n';
        return 70;
    }
}
