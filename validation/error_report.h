#pragma once
// The error report "Fische28150_ERROR.txt" beside the workbook: removed at the
// start of each validation pass, then one line appended per failure. Each
// line is in the file before the next rule runs.
//
// The file is opened for appending at the first line and kept open, each line
// flushed to the operating system as soon as it is written: as safe against
// the process ending at once as closing it after every line, without paying
// an open and a close per failure when a workbook has many thousands.
//
// While open, the report is an unfinished list: a run interrupted then by
// Ctrl+C or SIGTERM takes it along (see pending_temporaries.h), so that the
// lines found before the stop never pass for the whole list. close() marks
// the list complete.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/pending_temporaries.h"

namespace fiche {

inline constexpr const char* error_report_name = "Fische28150_ERROR.txt";

// The report could not be removed, created or written.
class ReportError : public std::runtime_error {
public:
    ReportError(std::filesystem::path report, const std::string& detail)
        : std::runtime_error(detail), path_(std::move(report)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ErrorReport {
public:
    explicit ErrorReport(std::filesystem::path path);
    ~ErrorReport();
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Deletes an earlier report; nothing happens when there is none.
    void remove();

    // The list is complete: closes the file, which an interruption then
    // leaves in place. A later line opens it again.
    void close() noexcept;

    // Closes and deletes the report written so far, as far as it can, for a
    // run that cannot finish its list; never throws. Windows cannot delete a
    // file that is still open, so closing comes first.
    void discard() noexcept;

    // Appends `line` and the platform's line end; throws ReportError.
    void append_line(std::string_view line);

    // Number of lines appended since construction.
    std::size_t lines_written() const { return lines_written_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, FileCloser> file_;  // open from the first line on
    std::optional<PendingTemporary> unfinished_;  // while file_ is open
    std::size_t lines_written_ = 0;
};

}  // namespace fiche
