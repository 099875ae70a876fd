/*
 * Collects output in an unnamed file through a buffered stream and gives it a name only at commit.
 * write and seek keep position_ and size_ in step with the stream.
 */
#include "bench/zip_spike_seekable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/new_file_mode.h"
#include "platform/pending_temporaries.h"

namespace zip_spike {
namespace {

constexpr std::size_t buffer_bytes = std::size_t{1} << 20;

[[noreturn]] void fail(const std::string& what, int error_number) {
    throw std::runtime_error(what + ": " + std::strerror(error_number));
}

}  // namespace

SeekableAtomicFile::SeekableAtomicFile(std::filesystem::path target)
    : target_(std::move(target)), mode_(fiche::output_mode_for(target_)) {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_);
    if (fd_ < 0) fail("O_TMPFILE in " + folder.string(), errno);
    // open filters the mode through the umask; this sets it exactly.
    if (::fchmod(fd_, mode_) != 0) fail("fchmod", errno);
    file_ = ::fdopen(fd_, "w+b");
    if (file_ == nullptr) fail("fdopen", errno);
    buffer_ = std::make_unique<char[]>(buffer_bytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, buffer_bytes);
}

SeekableAtomicFile::~SeekableAtomicFile() { discard(); }

void SeekableAtomicFile::discard() noexcept {
    // fclose also closes fd_, which the stream took over. The resets make a second call harmless.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    fd_ = -1;
}

void SeekableAtomicFile::write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write", errno);
    position_ += bytes.size();
    // Rewriting earlier bytes must not shrink the size: at size 1000, a seek to 100 and 30 bytes
    // give position 130, size still 1000.
    size_ = std::max(size_, position_);
}

void SeekableAtomicFile::seek(std::uint64_t offset) {
    if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) fail("seek", errno);
    position_ = offset;
}

void SeekableAtomicFile::commit() {
    // fsync sees only what has left the stream's buffer, so the flush comes first.
    if (std::fflush(file_) != 0) fail("flush", errno);
    if (::fsync(fd_) != 0) fail("fsync", errno);
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd_);
    const std::filesystem::path name = fiche::short_temporary_name(folder);
    // linkat cannot replace an existing name, hence the temporary name and the rename. The flag
    // follows the /proc link to the open file.
    if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) fail("linkat", errno);
    if (std::rename(name.c_str(), target_.c_str()) != 0) {
        // Saved because unlink may overwrite errno.
        const int err = errno;
        ::unlink(name.c_str());
        fail("rename", err);
    }
    discard();
}

}  // namespace zip_spike
