/*
 * Holds the cleanup and error path that the platform-specific writing code relies on. A failed
 * step goes through fail(), which discards the temporary file and then throws OutputError for the
 * target. The destructor discards too unless commit() has set committed_, so an abandoned write
 * leaves the target alone.
 */
#include "platform/atomic_file.h"

#include <stdexcept>
#include <string>

#include "platform/file_access.h"
#include "platform/fresh_file.h"
#include "platform/io_reason.h"
#include "platform/output_error.h"

// What AtomicFile does the same on every system; atomic_file_posix.cpp and
// atomic_file_windows.cpp hold the rest.

namespace fiche {

std::string AtomicFile::failure_text(const char* what, int error_number) {
    return std::string(what) + " mislukte: " + io_reason(error_number);
}

int AtomicFile::open_named(const std::filesystem::path& folder) {
    const int fd = create_fresh_file(folder, pending_, temp_);
    if (fd < 0) fail("het tijdelijk bestand aanmaken", errno);
    return fd;
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

// The descriptor belongs to file_ once the stream exists, so just one of the two is closed.
// Closing comes before removal because Windows may refuse to delete an open file. Fields are reset
// along the way, which makes a second call harmless.
void AtomicFile::discard() noexcept {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        close_descriptor(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
        temp_.clear();
    }
    pending_.reset();
}

// error_number is passed by value, so the calls in discard() cannot change the reason reported.
void AtomicFile::fail(const char* what, int error_number) {
    discard();
    throw OutputError(target_, failure_text(what, error_number));
}

void AtomicFile::flush() {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::flush after commit or failure");
    if (std::fflush(file_) != 0) fail("het schrijven", errno);
}

std::size_t AtomicFile::read_back(std::uint64_t offset, char* destination, std::size_t capacity) const {
    if (file_ == nullptr) throw std::logic_error("AtomicFile::read_back after commit or failure");
    const std::int64_t got = read_at(file_, offset, destination, capacity);
    // Throws without discarding: this method is const, and the temporary file stays until the
    // destructor.
    if (got < 0) throw OutputError(target_, failure_text("het teruglezen", errno));
    return static_cast<std::size_t>(got);
}

}  // namespace fiche
