#pragma once
// An error report in a fresh folder, with the recorder that the rules write
// through, and its content read back for comparison.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "validation/error_report.h"
#include "validation/failure_recorder.h"

namespace fiche::test {

struct ReportFixture {
    TempFolder folder;
    ErrorReport report{folder / error_report_name};
    FailureRecorder failures{report};

    bool report_exists() const { return std::filesystem::exists(report.path()); }

    // The report's bytes; empty when there is no report.
    std::string content() const { return report_exists() ? read_file(report.path()) : std::string(); }

    // The report split at its line ends (a value holding a line break spans two).
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const std::string text = content();
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        if (start != text.size()) out.push_back(text.substr(start) + "<no line end>");
        return out;
    }
};

}  // namespace fiche::test
