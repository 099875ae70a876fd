/*
 * Writes debug lines through spdlog, with a value in place of the first "%s" of a message. The
 * bool and cell value overloads turn their value into text and end in the string_view overload,
 * while debug_in_pieces goes past the logger to its sinks, so that a huge value is read in chunks.
 * The logger's level is looked at once, at construction; a later change of level goes unseen.
 */
#include "workbook/debug_log.h"

#include <spdlog/spdlog.h>

namespace fiche {

// logger_ is declared first, so it is already set when should_log is called on it; the parameter
// has been moved from by then.
DebugLog::DebugLog(std::shared_ptr<spdlog::logger> logger)
    : logger_(std::move(logger)), debug_enabled_(logger_ && logger_->should_log(spdlog::level::debug)) {}

void DebugLog::debug(std::string_view message, std::string_view value) const {
    if (!debug_enabled_) return;
    std::string line;
    const auto at = message.find("%s");
    if (at == std::string_view::npos) {
        line = message;
    } else {
        line.reserve(message.size() + value.size());
        line.append(message.substr(0, at)).append(value).append(message.substr(at + 2));
    }
    logger_->debug(line);
}

void DebugLog::debug(std::string_view message, const CellValue& value) const {
    if (!debug_enabled_) return;
    debug(message, std::string_view(value_text(value)));
}

void DebugLog::debug(std::string_view message, bool value) const {
    debug(message, std::string_view(value ? "True" : "False"));
}

void DebugLog::debug_in_pieces(std::string_view message, const PieceReader& read) const {
    if (!debug_enabled_) return;
    const auto at = message.find("%s");
    const std::string_view before = message.substr(0, at);
    const std::string_view after = at == std::string_view::npos ? std::string_view() : message.substr(at + 2);
    const spdlog::details::log_msg head(logger_->name(), spdlog::level::debug, before);
    // Calling the sinks directly skips the logger, so each sink's own level is tested here.
    for (const auto& sink : logger_->sinks()) {
        if (!sink->should_log(spdlog::level::debug)) continue;
        if (const auto file = std::dynamic_pointer_cast<LogFileSink>(sink)) {
            file->log_in_pieces(head, after, read);
            continue;
        }
        std::string piece(std::size_t{64} << 10, '\0');
        std::uint64_t offset = 0;
        std::string line(before);
        for (std::size_t got = 0; (got = read(offset, piece.data(), piece.size())) > 0; offset += got) {
            line.append(piece.data(), got);
            sink->log(spdlog::details::log_msg(logger_->name(), spdlog::level::debug, line));
            line.clear();
        }
        // An empty value still gives one line: the text before and after the mark.
        line.append(after);
        sink->log(spdlog::details::log_msg(logger_->name(), spdlog::level::debug, line));
    }
}

void DebugLog::flush() const {
    if (logger_) logger_->flush();
}

}  // namespace fiche
