#pragma once
// The run's debug log: fixed message texts with one "%s" replaced by a value.
// A default-constructed log discards everything, so callers never need to
// ask whether logging was set up; hot paths ask `enabled()` before they build
// a value text.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/cell_value.h"
#include "base/log_file_sink.h"

namespace spdlog {
class logger;
}

namespace fiche {

class DebugLog {
public:
    DebugLog() = default;
    explicit DebugLog(std::shared_ptr<spdlog::logger> logger);

    // A log that keeps its lines, in order, until replay_held(), and then
    // writes them to `target`'s file: for work done alongside other work
    // whose lines must come first. Enabled exactly when `target` is. The
    // lines wait in an anonymous temporary file from `open_temporary` (in
    // memory when it gives none), as a large workbook logs more than memory
    // should hold. The opener is the platform's: std::tmpfile creates its
    // file in the root of the drive on Windows, which ordinary users may not.
    using TemporaryOpener = std::FILE* (*)();
    static DebugLog holding(const DebugLog& target, TemporaryOpener open_temporary);

    // Writes the held lines to the file and forgets them; nothing for a log
    // that does not hold. Not to be called while another thread logs to it.
    void replay_held() const;

    // True when debug lines reach a file.
    bool enabled() const { return debug_enabled_; }

    // `message` holds one "%s", replaced by `value` (or by its value text).
    void debug(std::string_view message, std::string_view value) const;
    void debug(std::string_view message, const CellValue& value) const;
    void debug(std::string_view message, bool value) const;

    // `message` with its "%s" replaced by a value too large to hold in
    // memory, read through `read`: the log file gets it as one line, in
    // pieces; any other sink (a test's) gets the pieces as lines of their own.
    void debug_in_pieces(std::string_view message, const PieceReader& read) const;

    // Writes buffered lines to the file.
    void flush() const;

private:
    void write(std::string line) const;

    std::shared_ptr<spdlog::logger> logger_;
    bool debug_enabled_ = false;
    struct HeldLines;
    std::shared_ptr<HeldLines> held_;  // set on a holding log
};

}  // namespace fiche
