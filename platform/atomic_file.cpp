#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/new_file_mode.h"
#include "platform/output_error.h"

namespace fiche {

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    std::string hidden_name = ".";
    hidden_name += target_.filename().string();
    hidden_name += ".XXXXXX";
    std::string pattern = (folder / hidden_name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw OutputError(target_, std::string("tijdelijk bestand: ") + std::strerror(errno));
    temp_ = pattern;
    // mkstemp makes the file private; the output should get the permissions
    // any new file of the user gets.
    ::fchmod(fd, new_file_mode());
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int err = errno;
        ::close(fd);
        std::filesystem::remove(temp_);
        throw OutputError(target_, std::string("tijdelijk bestand: ") + std::strerror(err));
    }
    // Large sequential writes: a bigger buffer saves system calls. It must be
    // our own: glibc ignores the size when setvbuf is left to allocate, and
    // writes in 4 KiB pieces (a quarter of a million calls per gigabyte).
    buffer_ = std::make_unique<char[]>(write_buffer_bytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, write_buffer_bytes);
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::discard() noexcept {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

void AtomicFile::fail(const char* what) {
    const std::string detail = std::string(what) + ": " + std::strerror(errno);
    discard();
    throw OutputError(target_, detail);
}

void AtomicFile::write(std::string_view bytes) {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::write after commit or failure");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("schrijven");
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
    ::sync_file_range(::fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::flush() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::flush after commit or failure");
    if (std::fflush(file_) != 0) fail("schrijven");
}

void AtomicFile::commit() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::commit twice or after failure");
    if (std::fflush(file_) != 0) fail("schrijven");
    if (::fsync(::fileno(file_)) != 0) fail("schrijven");
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) fail("sluiten");
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) fail("vervangen");
    committed_ = true;
}

}  // namespace fiche
