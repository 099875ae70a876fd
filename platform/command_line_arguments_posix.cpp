/*
 * Copies the argument bytes unchanged into owned strings.
 */
#include "platform/command_line_arguments.h"

namespace fiche {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    // With argc 0 the range below would run backwards.
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace fiche
