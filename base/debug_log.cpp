#include "base/debug_log.h"

#include <spdlog/spdlog.h>

namespace fiche {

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

void DebugLog::flush() const {
    if (logger_) logger_->flush();
}

}  // namespace fiche
