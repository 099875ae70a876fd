/*
 * Fills values into message texts and passes the lines to a spdlog logger, or parks them when the
 * log is a holding one. The debug() overloads end in write(), which chooses between held_ and
 * logger_; replay_held() later sends the parked lines on in order. debug_in_pieces() instead
 * addresses the logger's sinks directly, so that a huge value is never built up in memory.
 */
#include "base/debug_log.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fiche {

// Length-prefixed lines, so that a line may hold any byte.
struct DebugLog::HeldLines {
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit HeldLines(TemporaryOpener opener) : open_temporary(opener), file(open_temporary()) {}

    // Declared before file, whose initialiser calls it; members are initialised in declaration
    // order.
    const TemporaryOpener open_temporary;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::vector<std::string> in_memory;  // when no temporary file could be made

    void add(std::string line) {
        const std::uint64_t size = line.size();
        if (file && (std::fwrite(&size, sizeof size, 1, file.get()) != 1 ||
                     std::fwrite(line.data(), 1, line.size(), file.get()) != line.size())) {
            // The disk gave out: the lines so far move to memory, in order.
            read_file([this](const std::string& held) { in_memory.push_back(held); });
            // The file closes only after its lines have been copied out, and the line that failed
            // is then appended behind them, so the order holds.
            file.reset();
        }
        if (!file) in_memory.push_back(std::move(line));
    }

    // Every line, in order, then none.
    template <class Write>
    void take(Write&& write) {
        if (file) {
            read_file(write);
            // A fresh file drops the lines just replayed; if the opener gives null, later lines go
            // to memory. Lines are held in the file or in in_memory, not in both.
            file.reset(open_temporary());
        }
        for (const std::string& line : in_memory) write(line);
        in_memory.clear();
    }

private:
    // The complete lines in the file; a line cut short by a failed write ends it.
    template <class Write>
    void read_file(Write&& write) {
        // Besides going back to the first record, this is the repositioning that C streams require
        // between writing and reading.
        std::rewind(file.get());
        std::uint64_t size = 0;
        std::string line;
        while (std::fread(&size, sizeof size, 1, file.get()) == 1) {
            line.resize(size);
            if (std::fread(line.data(), 1, line.size(), file.get()) != line.size()) break;
            write(line);
        }
    }
};

// The level is sampled once here, so a later change of the logger's level does not alter
// enabled().
DebugLog::DebugLog(std::shared_ptr<spdlog::logger> logger)
    : logger_(std::move(logger)), debug_enabled_(logger_ && logger_->should_log(spdlog::level::debug)) {}

void DebugLog::debug(std::string_view message, std::string_view value) const {
    if (!debug_enabled_) return;
    std::string line;
    // Only the first "%s" is replaced: "row %s read" with "7" gives "row 7 read". Without one, the
    // message is written alone and the value is dropped.
    const auto at = message.find("%s");
    if (at == std::string_view::npos) {
        line = message;
    } else {
        line.reserve(message.size() + value.size());
        line.append(message.substr(0, at)).append(value).append(message.substr(at + 2));
    }
    write(std::move(line));
}

void DebugLog::write(std::string line) const {
    if (held_) {
        held_->add(std::move(line));
        return;
    }
    logger_->debug(line);
}

DebugLog DebugLog::holding(const DebugLog& target, TemporaryOpener open_temporary) {
    DebugLog log = target;
    // Copies of the returned log share one HeldLines, so a replay through one of them empties it
    // for all.
    if (log.debug_enabled_) log.held_ = std::make_shared<HeldLines>(open_temporary);
    return log;
}

void DebugLog::replay_held() const {
    if (!held_) return;
    // This calls the logger directly because write() would put the lines back into held_.
    held_->take([this](const std::string& line) { logger_->debug(line); });
}

void DebugLog::debug(std::string_view message, const CellValue& value) const {
    if (!debug_enabled_) return;
    debug(message, std::string_view(value_text(value)));
}

void DebugLog::debug(std::string_view message, bool value) const {
    // The explicit string_view is needed: a plain const char* would convert to bool and call this
    // same overload without end.
    debug(message, std::string_view(value ? "True" : "False"));
}

void DebugLog::debug_in_pieces(std::string_view message, const PieceReader& read) const {
    if (!debug_enabled_) return;
    const auto at = message.find("%s");
    const std::string_view before = message.substr(0, at);
    const std::string_view after = at == std::string_view::npos ? std::string_view() : message.substr(at + 2);
    const spdlog::details::log_msg head(logger_->name(), spdlog::level::debug, before);
    for (const auto& sink : logger_->sinks()) {
        // Addressing a sink directly skips the level check the logger would make, so it is made
        // here.
        if (!sink->should_log(spdlog::level::debug)) continue;
        if (const auto file = std::dynamic_pointer_cast<LogFileSink>(sink)) {
            file->log_in_pieces(head, after, read);
            continue;
        }
        std::string piece(std::size_t{64} << 10, '\0');
        std::uint64_t offset = 0;
        // The first piece shares a line with the text before "%s", and the text after it forms the
        // last line: "x=%s;" with pieces A and B gives "x=A", "B" and ";".
        std::string line(before);
        for (std::size_t got = 0; (got = read(offset, piece.data(), piece.size())) > 0; offset += got) {
            line.append(piece.data(), got);
            sink->log(spdlog::details::log_msg(logger_->name(), spdlog::level::debug, line));
            line.clear();
        }
        line.append(after);
        sink->log(spdlog::details::log_msg(logger_->name(), spdlog::level::debug, line));
    }
}

void DebugLog::flush() const {
    if (logger_) logger_->flush();
}

}  // namespace fiche
