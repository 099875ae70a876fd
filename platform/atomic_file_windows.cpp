/*
 * Writes through a named temporary file: the constructor opens it, write() fills the stream's
 * buffer, finish_writing() pushes the bytes to the disk and commit() closes the file and moves it
 * over the target. The stream owns the descriptor from _fdopen on. Once written_ is set no more
 * bytes are accepted, and a null file_ marks an object that is committed or failed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/file_access.h"
#include "platform/io_reason.h"
#include "platform/output_error.h"
#include "platform/replace_file_windows.h"
#include "platform/windows_error.h"

namespace fiche {
AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    fd_ = open_named(folder);
    // Opened for reading as well as writing, since read_back() reads through this same stream.
    file_ = ::_fdopen(fd_, "w+b");
    if (file_ == nullptr) fail("het tijdelijk bestand aanmaken", errno);
    buffer_ = std::make_unique<char[]>(write_buffer_bytes);
    // setvbuf has to come before the first read or write on the stream. The buffer is 1 << 20 =
    // 1,048,576 bytes.
    std::setvbuf(file_, buffer_.get(), _IOFBF, write_buffer_bytes);
}

// Windows has no unnamed files: the temporary file always has a name.
int AtomicFile::open_unnamed(const std::filesystem::path&) { return -1; }

void AtomicFile::write(std::string_view bytes) {
    if (file_ == nullptr || written_) throw std::logic_error("AtomicFile::write after finishing or failure");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("het schrijven", errno);
}

void AtomicFile::start_writeback() noexcept { unsynced_ = 0; }

void AtomicFile::finish_writing() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::finish_writing after commit or failure");
    if (written_) return;
    if (std::fflush(file_) != 0) fail("het schrijven", errno);
    // _commit is FlushFileBuffers on the file's handle.
    if (::_commit(fd_) != 0) fail("het schrijven", errno);
    written_ = true;
}

// Nothing to link: open_named() either filled temp_ or threw in the constructor.
void AtomicFile::link_unnamed_into_place() {}

void AtomicFile::commit() {
    finish_writing();
    // An open file cannot be renamed on Windows: it is closed first, its
    // bytes already on the disk.
    const int closed = std::fclose(file_);
    // Cleared before the result is checked, so that discard() does not close the stream or its
    // descriptor a second time and just removes the temporary file.
    file_ = nullptr;
    fd_ = -1;
    if (closed != 0) fail("het schrijven", errno);
    // replace_with() returns a Windows error code, not an errno value, so fail() cannot word it.
    if (const unsigned long error = replace_with(temp_, target_); error != 0) {
        discard();
        throw OutputError(target_, "het vervangen mislukte: " + windows_io_reason(error));
    }
    temp_.clear();
    pending_.reset();
    committed_ = true;
}

}  // namespace fiche
