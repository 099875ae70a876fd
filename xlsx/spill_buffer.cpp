/*
 * Keeps appended bytes in memory chunks until the next piece would pass the limit, then in one
 * temporary file, and plays them back in order. Whether file_ is set decides where both appending
 * and reading go. The first failure is final: later appends do nothing and reading throws.
 */
#include "xlsx/spill_buffer.h"

#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace fiche {

SpillBuffer::SpillBuffer(std::size_t memory_limit, std::size_t chunk_size)
    : memory_limit_(memory_limit), chunk_size_(chunk_size) {
    if (chunk_size_ == 0) throw std::logic_error("SpillBuffer: chunk size 0");
}

void SpillBuffer::fail(const char* what) {
    // Reads errno, so it must be called straight after the operation that failed.
    if (!failure_) failure_ = std::string(what) + ": " + std::strerror(errno);
}

void SpillBuffer::spill() {
    file_.reset(open_anonymous_temporary());
    if (!file_) {
        fail("tijdelijk bestand aanmaken");
        return;
    }
    for (const std::string& chunk : chunks_) {
        if (std::fwrite(chunk.data(), 1, chunk.size(), file_.get()) != chunk.size()) {
            fail("tijdelijk bestand schrijven");
            break;
        }
    }
    std::vector<std::string>().swap(chunks_);  // give the memory back, not just clear it
}

void SpillBuffer::append(std::string_view bytes) {
    if (failure_ || bytes.empty()) return;
    // The sum is tested before storing: with a limit of 10 and 8 bytes held, 2 more stay in
    // memory, while 3 move everything to the file.
    if (!file_ && size_ + bytes.size() > memory_limit_) spill();
    if (failure_) return;
    if (file_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
            fail("tijdelijk bestand schrijven");
            return;
        }
        size_ += bytes.size();
        return;
    }
    size_ += bytes.size();
    while (!bytes.empty()) {
        if (chunks_.empty() || chunks_.back().size() == chunk_size_) {
            chunks_.emplace_back();
            chunks_.back().reserve(chunk_size_);
        }
        std::string& last = chunks_.back();
        // Tops up the last chunk first: with chunks of 4 and 3 bytes in the last, 6 bytes split
        // into 1, 4 and 1.
        const std::size_t take = std::min(bytes.size(), chunk_size_ - last.size());
        last.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
    }
}

void SpillBuffer::for_each_chunk(const std::function<void(std::string_view)>& sink) const {
    if (failure_) throw std::runtime_error(*failure_);
    if (!file_) {
        for (const std::string& chunk : chunks_) sink(chunk);
        return;
    }
    // Bytes still in stdio's buffer must reach the file before they are read back; a delayed write
    // error surfaces here.
    if (std::fflush(file_.get()) != 0) throw std::runtime_error(std::string("tijdelijk bestand: ") + std::strerror(errno));
    std::vector<char> chunk(std::size_t{1} << 20);
    std::uint64_t offset = 0;
    while (offset < size_) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size_ - offset));
        const std::int64_t got = read_at(file_.get(), offset, chunk.data(), want);
        // Reading nothing before size_ is reached is an error too, reported as EIO.
        if (got <= 0) throw std::runtime_error(std::string("tijdelijk bestand lezen: ") + std::strerror(got < 0 ? errno : EIO));
        sink(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        offset += static_cast<std::uint64_t>(got);
    }
}

}  // namespace fiche
