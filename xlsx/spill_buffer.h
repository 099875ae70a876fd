#pragma once
// Bytes that are appended in many small pieces and read back once, whole.
// They stay in memory up to a limit, in chunks of a fixed size (so growing
// never copies what is there, nor holds twice its size as a doubling string
// would); beyond the limit everything moves to an anonymous temporary file
// (already unlinked, so nothing is left behind even when the process ends
// abruptly). The limit is low: the compressed rows of 100,000 lines take
// 12 MB and those of a million 120 MB, while the rest of such a run needs
// some 45 MiB, and the whole run is to stay within 64 MiB. Writing them to
// the file costs little (they mostly stay in the page cache).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiche {

class SpillBuffer {
public:
    static constexpr std::size_t default_memory_limit = std::size_t{8} << 20;
    static constexpr std::size_t default_chunk_size = std::size_t{1} << 20;

    explicit SpillBuffer(std::size_t memory_limit = default_memory_limit,
                         std::size_t chunk_size = default_chunk_size);

    // Never throws on an I/O error: the first failure is kept and reported by
    // failure(), so that appending rows cannot break the line pass; the save
    // that needs the bytes reports it with the file the user asked for.
    void append(std::string_view bytes);

    std::uint64_t size() const { return size_; }
    bool spilled() const { return file_ != nullptr; }

    // Why the bytes are incomplete, or empty when they are all there.
    const std::optional<std::string>& failure() const { return failure_; }

    // Hands the bytes to `sink` in order, in chunks. Throws std::runtime_error
    // when the temporary file cannot be read back (or was never complete).
    void for_each_chunk(const std::function<void(std::string_view)>& sink) const;

private:
    void spill();
    void fail(const char* what);

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::size_t memory_limit_;
    std::size_t chunk_size_;
    std::vector<std::string> chunks_;  // each filled up to chunk_size_
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t size_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace fiche
