#include "validation/error_report.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/file_access.h"

namespace fiche {

ErrorReport::ErrorReport(std::filesystem::path path) : path_(std::move(path)) {}

ErrorReport::~ErrorReport() = default;

void ErrorReport::close() noexcept {
    file_.reset();
    unfinished_.reset();
}

void ErrorReport::remove() {
    close();
    std::error_code ec;
    // On a read-only share unlink fails with EROFS even when there is no
    // report at all; only an existing report has to go.
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (!std::filesystem::exists(status)) return;
    // Only a report is removed: a folder of that name, even an empty one,
    // belongs to the user (a failure found later cannot be written there,
    // and says so).
    if (std::filesystem::is_directory(status)) return;
    std::filesystem::remove(path_, ec);
    if (ec) throw ReportError(path_, ec.message());
}

void ErrorReport::discard() noexcept {
    close();
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path_, ignored)))
        std::filesystem::remove(path_, ignored);
}

void ErrorReport::append_line(std::string_view line) {
    if (!file_) {
        file_.reset(open_file(path_, "ab"));
        if (!file_) throw ReportError(path_, std::strerror(errno));
        unfinished_.emplace(path_);
    }
#ifdef _WIN32
    constexpr std::string_view line_end = "\r\n";
#else
    constexpr std::string_view line_end = "\n";
#endif
    std::FILE* file = file_.get();
    // Flushed per line, so the line is in the file before the next rule runs
    // and survives the process ending without clean-up.
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
                         std::fwrite(line_end.data(), 1, line_end.size(), file) == line_end.size() &&
                         std::fflush(file) == 0;
    if (!written) {
        const int saved_errno = errno;
        close();
        // A report cut short (disk full) would pass for the whole list of
        // failures; the run says it could not be written, so none stays.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        throw ReportError(path_, std::strerror(saved_errno));
    }
    ++lines_written_;
}

}  // namespace fiche
