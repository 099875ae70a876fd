/*
 * Splits the process's wide command line and converts the arguments to UTF-8, skipping the
 * program's name.
 */
#include "platform/command_line_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <stdexcept>

#include "platform/paths.h"

namespace fiche {
namespace {

// CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
// releases everything.
struct LocalFreer {
    void operator()(LPWSTR* p) const { ::LocalFree(p); }
};

}  // namespace

std::vector<std::string> utf8_arguments(int, char**) {
    int count = 0;
    // The same splitting rules as the C runtime's argv (quotes, backslashes).
    const std::unique_ptr<LPWSTR, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!wide) throw std::runtime_error("de opdrachtregel kan niet gelezen worden (CommandLineToArgvW)");
    std::vector<std::string> arguments;
    // For a command line of a name and two arguments count is 3, and indices 1 and 2 are kept.
    for (int i = 1; i < count; ++i) arguments.push_back(utf8_of(std::filesystem::path(wide.get()[i])));
    return arguments;
}

}  // namespace fiche
