#pragma once
// Writes a file so that the target is either the complete new file or left
// exactly as it was. The bytes go to a temporary file in the target's
// folder, which takes the target's place only when everything was written
// and synced. Where the file system allows it the temporary file has no
// name at all until then (Linux O_TMPFILE), so nothing of it is left when
// the process is killed; otherwise it gets a short hidden name, which the
// SIGINT and SIGTERM handlers of pending_temporaries.h remove. Either way
// it has the final permissions from the start: those of the file it
// replaces, or those of any new file of the user. A temporary file that was
// not committed is removed on destruction.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/pending_temporaries.h"

namespace fiche {

class AtomicFile {
public:
    // Creates the temporary file beside `target`; throws OutputError.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered write; throws OutputError on failure.
    void write(std::string_view bytes);

    // Flushes the buffer so that read_back() sees every byte written.
    void flush();

    // Up to `capacity` bytes of what was written, from `offset`; 0 at the
    // end. Call flush() first. Throws OutputError.
    std::size_t read_back(std::uint64_t offset, char* destination, std::size_t capacity) const;

    const std::filesystem::path& target() const { return target_; }

    // Flush and sync: after this, every failure of the writing itself (a
    // full disk) is known and only putting the file in place is left.
    // Throws OutputError; commit() calls it when it was not called.
    void finish_writing();

    // Puts the file in place of the target in one step; throws OutputError
    // and then leaves the target untouched and no temporary file behind.
    void commit();

private:
    static constexpr std::size_t write_buffer_bytes = std::size_t{1} << 20;

    // Bytes written since the kernel was last asked to start writing them out.
    static constexpr std::size_t early_writeback_bytes = std::size_t{8} << 20;
    void start_writeback() noexcept;

    int open_unnamed(const std::filesystem::path& folder);
    int open_named(const std::filesystem::path& folder);
    void link_unnamed_into_place();
    static std::string failure_text(const char* what, int error_number);
    [[noreturn]] void fail(const char* what, int error_number);
    void discard() noexcept;

    std::filesystem::path target_;
    mode_t mode_ = 0;
    int fd_ = -1;
    // The short name of a named temporary file; empty for an unnamed one.
    std::filesystem::path temp_;
    std::optional<PendingTemporary> pending_;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer; outlives file_
    std::FILE* file_ = nullptr;
    bool written_ = false;
    bool committed_ = false;
    std::size_t unsynced_ = 0;
};

}  // namespace fiche
