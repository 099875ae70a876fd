#pragma once
// What the atomic file would have to become for libzip to write into it:
// the same unnamed temporary file beside the target (Linux O_TMPFILE), with
// the target's mode, synced and renamed into place at commit, plus the one
// thing libzip 1.7.3 needs that a stream cannot give: moving the write
// position back (zip_close rewrites every added entry's local header once
// the entry's data is written, and asks where it is with TELL_WRITE).
//
// A sketch for the measurement, Linux only; it throws std::runtime_error.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace zip_spike {

class SeekableAtomicFile {
public:
    explicit SeekableAtomicFile(std::filesystem::path target);
    ~SeekableAtomicFile();
    SeekableAtomicFile(const SeekableAtomicFile&) = delete;
    SeekableAtomicFile& operator=(const SeekableAtomicFile&) = delete;

    void write(std::string_view bytes);
    void seek(std::uint64_t offset);
    std::uint64_t tell() const { return position_; }
    std::uint64_t size() const { return size_; }

    // Flush, fsync, link under a short name beside the target, rename over it.
    void commit();
    // Closes and forgets the file; the target stays as it was.
    void discard() noexcept;

private:
    std::filesystem::path target_;
    mode_t mode_;
    std::unique_ptr<char[]> buffer_;
    std::FILE* file_ = nullptr;
    int fd_ = -1;
    std::uint64_t position_ = 0;  // kept here: ftello would ask the system every time
    std::uint64_t size_ = 0;
};

}  // namespace zip_spike
