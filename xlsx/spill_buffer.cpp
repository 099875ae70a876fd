#include "xlsx/spill_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fiche {

SpillBuffer::SpillBuffer(std::size_t memory_limit) : memory_limit_(memory_limit) {}

void SpillBuffer::fail(const char* what) {
    if (!failure_) failure_ = std::string(what) + ": " + std::strerror(errno);
}

void SpillBuffer::spill() {
    file_.reset(std::tmpfile());
    if (!file_) {
        fail("tijdelijk bestand aanmaken");
        return;
    }
    if (!memory_.empty() && std::fwrite(memory_.data(), 1, memory_.size(), file_.get()) != memory_.size()) {
        fail("tijdelijk bestand schrijven");
    }
    std::string().swap(memory_);  // give the memory back, not just clear it
}

void SpillBuffer::append(std::string_view bytes) {
    if (failure_ || bytes.empty()) return;
    if (!file_ && memory_.size() + bytes.size() > memory_limit_) spill();
    if (failure_) return;
    if (file_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
            fail("tijdelijk bestand schrijven");
            return;
        }
    } else {
        memory_.append(bytes);
    }
    size_ += bytes.size();
}

void SpillBuffer::for_each_chunk(const std::function<void(std::string_view)>& sink) const {
    if (failure_) throw std::runtime_error(*failure_);
    if (!file_) {
        if (!memory_.empty()) sink(memory_);
        return;
    }
    if (std::fflush(file_.get()) != 0) throw std::runtime_error(std::string("tijdelijk bestand: ") + std::strerror(errno));
    // pread leaves the stream's position at the end, so appending can go on.
    const int fd = ::fileno(file_.get());
    std::vector<char> chunk(std::size_t{1} << 20);
    std::uint64_t offset = 0;
    while (offset < size_) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size_ - offset));
        const ssize_t got = ::pread(fd, chunk.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error(std::string("tijdelijk bestand lezen: ") + std::strerror(got < 0 ? errno : EIO));
        sink(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        offset += static_cast<std::uint64_t>(got);
    }
}

}  // namespace fiche
