#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io_reason.h"
#include "platform/new_file_mode.h"
#include "platform/output_error.h"

namespace fiche {
AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)), mode_(output_mode_for(target_)) {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    fd_ = open_unnamed(folder);
    if (fd_ < 0) fd_ = open_named(folder);
    // The mode asked for at creation is narrowed by the umask; the target's
    // own mode is meant exactly.
    if (::fchmod(fd_, mode_) != 0) fail("het tijdelijk bestand aanmaken", errno);
    file_ = ::fdopen(fd_, "wb");
    if (file_ == nullptr) fail("het tijdelijk bestand aanmaken", errno);
    // Large sequential writes: a bigger buffer saves system calls. It must be
    // our own: glibc ignores the size when setvbuf is left to allocate, and
    // writes in 4 KiB pieces (a quarter of a million calls per gigabyte).
    buffer_ = std::make_unique<char[]>(write_buffer_bytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, write_buffer_bytes);
}

// An unnamed file in `folder`, or -1 where the file system or the system
// cannot make one, or could not give it a name later (no /proc).
int AtomicFile::open_unnamed(const std::filesystem::path& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_);
    if (fd >= 0) return fd;
    const int err = errno;
    // Kernels and file systems without O_TMPFILE say so in these ways; any
    // other error (no such folder, no permission) a named file would meet too.
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) return -1;
    fail("het tijdelijk bestand aanmaken", err);
#else
    (void)folder;
    return -1;
#endif
}

void AtomicFile::write(std::string_view bytes) {
    if (file_ == nullptr || written_) throw std::logic_error("AtomicFile::write after finishing or failure");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("het schrijven", errno);
    unsynced_ += bytes.size();
    if (unsynced_ >= early_writeback_bytes) start_writeback();
}

// A declaration of a million lines is about a gigabyte. Left to the end, all
// of it would go to the disk inside commit()'s fsync, with the run waiting;
// asking the kernel to start writing every few megabytes lets the disk work
// while the run still computes, and the fsync finds little left to do.
void AtomicFile::start_writeback() noexcept {
    unsynced_ = 0;
#ifdef __linux__
    // Only a hint: a failure changes nothing, fsync still decides.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::finish_writing() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::finish_writing after commit or failure");
    if (written_) return;
    if (std::fflush(file_) != 0) fail("het schrijven", errno);
    if (::fsync(fd_) != 0) fail("het schrijven", errno);
    written_ = true;
}

// The unnamed file gets a short name beside the target and is renamed over
// it: linking straight to the target would fail when the target exists.
void AtomicFile::link_unnamed_into_place() {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = short_temporary_name(folder);
        pending_.emplace(name);
        if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return;
        }
        pending_.reset();
        if (errno != EEXIST) fail("het vervangen", errno);
    }
    fail("het vervangen", EEXIST);
}

void AtomicFile::commit() {
    finish_writing();
    if (temp_.empty()) link_unnamed_into_place();
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) fail("het vervangen", errno);
    temp_.clear();
    pending_.reset();
    const int closed = std::fclose(file_);
    file_ = nullptr;
    fd_ = -1;
    committed_ = true;
    // The data was synced before the rename; a failing close changes nothing now.
    (void)closed;
}

}  // namespace fiche
