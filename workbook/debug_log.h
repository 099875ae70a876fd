#pragma once
// The run's debug log: fixed message texts with one "%s" replaced by a value.
// A default-constructed log discards everything, so callers never need to
// ask whether logging was set up; hot paths ask `enabled()` before they build
// a value text.

#include <memory>
#include <string>
#include <string_view>

#include "workbook/cell_value.h"
#include "workbook/log_file_sink.h"

namespace spdlog {
class logger;
}

namespace fiche {

class DebugLog {
public:
    DebugLog() = default;
    explicit DebugLog(std::shared_ptr<spdlog::logger> logger);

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
    std::shared_ptr<spdlog::logger> logger_;
    bool debug_enabled_ = false;
};

}  // namespace fiche
