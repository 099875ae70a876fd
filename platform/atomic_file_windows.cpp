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
namespace {

std::string failure_text(const char* what, int error_number) {
    return std::string(what) + " mislukte: " + io_reason(error_number);
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    fd_ = open_named(folder);
    file_ = ::_fdopen(fd_, "w+b");
    if (file_ == nullptr) fail("het tijdelijk bestand aanmaken", errno);
    buffer_ = std::make_unique<char[]>(write_buffer_bytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, write_buffer_bytes);
}

// Windows has no unnamed files: the temporary file always has a name.
int AtomicFile::open_unnamed(const std::filesystem::path&) { return -1; }

int AtomicFile::open_named(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = short_temporary_name(folder);
        pending_.emplace(name);
        const int fd = ::_wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            temp_ = name;
            return fd;
        }
        pending_.reset();
        if (errno != EEXIST) fail("het tijdelijk bestand aanmaken", errno);
    }
    fail("het tijdelijk bestand aanmaken", EEXIST);
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::discard() noexcept {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ::_close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
        temp_.clear();
    }
    pending_.reset();
}

void AtomicFile::fail(const char* what, int error_number) {
    discard();
    throw OutputError(target_, failure_text(what, error_number));
}

void AtomicFile::write(std::string_view bytes) {
    if (file_ == nullptr || written_) throw std::logic_error("AtomicFile::write after finishing or failure");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("het schrijven", errno);
}

void AtomicFile::start_writeback() noexcept { unsynced_ = 0; }

void AtomicFile::flush() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::flush after commit or failure");
    if (std::fflush(file_) != 0) fail("het schrijven", errno);
}

std::size_t AtomicFile::read_back(std::uint64_t offset, char* destination, std::size_t capacity) const {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::read_back after commit or failure");
    const std::int64_t got = read_at(file_, offset, destination, capacity);
    if (got < 0) throw OutputError(target_, failure_text("het teruglezen", errno));
    return static_cast<std::size_t>(got);
}

void AtomicFile::finish_writing() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::finish_writing after commit or failure");
    if (written_) return;
    if (std::fflush(file_) != 0) fail("het schrijven", errno);
    // _commit is FlushFileBuffers on the file's handle.
    if (::_commit(fd_) != 0) fail("het schrijven", errno);
    written_ = true;
}

void AtomicFile::link_unnamed_into_place() {}

void AtomicFile::commit() {
    finish_writing();
    // An open file cannot be renamed on Windows: it is closed first, its
    // bytes already on the disk.
    const int closed = std::fclose(file_);
    file_ = nullptr;
    fd_ = -1;
    if (closed != 0) fail("het schrijven", errno);
    if (const unsigned long error = replace_with(temp_, target_); error != 0) {
        discard();
        throw OutputError(target_, "het vervangen mislukte: " + windows_io_reason(error));
    }
    temp_.clear();
    pending_.reset();
    committed_ = true;
}

}  // namespace fiche
