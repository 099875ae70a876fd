/*
 * Implements file access directly on POSIX calls. Most functions report failure through errno and
 * leave the wording to the caller; opening the log instead throws LogFileError with a reason made
 * here.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/log_file_sink.h"

namespace fiche {
namespace {

std::string log_open_reason(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM: return "geen schrijfrechten";
        case EROFS: return "de schijf is alleen-lezen";
        case EISDIR: return "het is een map";
        // open() gives ENXIO for a named pipe without a reader when O_NONBLOCK and O_WRONLY are
        // set.
        case ENXIO: return "het is geen gewoon bestand";
        case ENOSPC: return "de schijf is vol";
        default: return std::strerror(error_number);
    }
}

}  // namespace

std::FILE* open_file(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int open_new_private_file(const std::filesystem::path& path) {
    // O_EXCL together with O_CREAT makes the check and the creation one step: an existing name,
    // even a dangling symbolic link, fails with EEXIST.
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
}

void close_descriptor(int fd) { ::close(fd); }

std::FILE* open_anonymous_temporary() { return std::tmpfile(); }

std::int64_t read_at(std::FILE* file, std::uint64_t offset, char* destination, std::size_t capacity) {
    // pread leaves the stream's position alone, so appending can go on.
    for (;;) {
        const ssize_t got = ::pread(::fileno(file), destination, capacity, static_cast<off_t>(offset));
        // A signal that interrupts the read before any byte arrives is no failure, so the same
        // read is repeated. A short count is returned as it is.
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

std::FILE* open_log_for_appending(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a named pipe without a reader fails at once
    // instead of waiting for one; a pipe with a reader is refused below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) throw LogFileError(log_open_reason(errno));
    struct stat info {};
    // The check is on the open descriptor, not the path, so it concerns the very file that will be
    // written, even if the name is changed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw LogFileError("het is geen gewoon bestand");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* const file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        // Saved first, because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        throw LogFileError(log_open_reason(err));
    }
    return file;
}

}  // namespace fiche
