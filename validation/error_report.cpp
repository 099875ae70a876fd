#include "validation/error_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fiche {

ErrorReport::ErrorReport(std::filesystem::path path) : path_(std::move(path)) {}

ErrorReport::~ErrorReport() = default;

void ErrorReport::remove() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec) throw ReportError(path_, ec.message());
}

void ErrorReport::append_line(std::string_view line) {
    // Opened and closed per line, so every failure is on disk before the next
    // rule runs and before the process can end.
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (file == nullptr) throw ReportError(path_, std::strerror(errno));
#ifdef _WIN32
    constexpr std::string_view line_end = "\r\n";
#else
    constexpr std::string_view line_end = "\n";
#endif
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
                         std::fwrite(line_end.data(), 1, line_end.size(), file) == line_end.size();
    const int saved_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) throw ReportError(path_, std::strerror(written ? errno : saved_errno));
    ++lines_written_;
}

}  // namespace fiche
