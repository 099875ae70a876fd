#include "base/log_file_sink.h"

#include <spdlog/details/os.h>
#include <spdlog/pattern_formatter.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fiche {
namespace {

constexpr std::size_t piece_bytes = std::size_t{64} << 10;

std::string open_reason(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM: return "geen schrijfrechten";
        case EROFS: return "de schijf is alleen-lezen";
        case EISDIR: return "het is een map";
        case ENXIO: return "het is geen gewoon bestand";
        case ENOSPC: return "de schijf is vol";
        default: return std::strerror(error_number);
    }
}

}  // namespace

LogFileSink::LogFileSink(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a named pipe without a reader fails at once
    // instead of waiting for one; a pipe with a reader is refused below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) throw LogFileError(open_reason(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw LogFileError("het is geen gewoon bestand");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "ab");
    if (file_ == nullptr) {
        const int err = errno;
        ::close(fd);
        throw LogFileError(open_reason(err));
    }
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
