#include "base/log_file_sink.h"

#include <spdlog/details/os.h>
#include <spdlog/pattern_formatter.h>

#include <array>
#include <stdexcept>

namespace fiche {
namespace {

constexpr std::size_t piece_bytes = std::size_t{64} << 10;

}  // namespace

LogFileSink::LogFileSink(std::FILE* file) : file_(file) {
    if (file_ == nullptr) throw std::logic_error("LogFileSink without a file");
}

LogFileSink::~LogFileSink() {
    if (file_ != nullptr) std::fclose(file_);
}

// A log that cannot be written must not stop the run: write errors are
// left to show as a shorter log.
void LogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::fwrite(formatted.data(), 1, formatted.size(), file_);
}

void LogFileSink::flush_() { std::fflush(file_); }

void LogFileSink::log_in_pieces(const spdlog::details::log_msg& head, std::string_view after,
                                const PieceReader& read) {
    std::lock_guard<spdlog::details::null_mutex> lock(mutex_);
    spdlog::memory_buf_t formatted;
    formatter_->format(head, formatted);
    // The head's layout without its line end: the value continues the line.
    std::string_view head_text(formatted.data(), formatted.size());
    const std::string_view eol = spdlog::details::os::default_eol;
    if (head_text.size() >= eol.size() && head_text.substr(head_text.size() - eol.size()) == eol)
        head_text.remove_suffix(eol.size());
    std::fwrite(head_text.data(), 1, head_text.size(), file_);

    std::array<char, piece_bytes> piece;
    std::uint64_t offset = 0;
    for (std::size_t got = 0; (got = read(offset, piece.data(), piece.size())) > 0; offset += got) {
        std::fwrite(piece.data(), 1, got, file_);
    }
    std::fwrite(after.data(), 1, after.size(), file_);
    std::fwrite(eol.data(), 1, eol.size(), file_);
}

}  // namespace fiche
