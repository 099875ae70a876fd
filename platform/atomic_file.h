#pragma once
// Writes a file so that the target is either the complete new file or left
// exactly as it was: the bytes go to a temporary file in the target's folder,
// which is renamed over the target only when everything was written and
// synced. A temporary file that was not committed is removed on destruction.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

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

    // Flushes the buffer so that temp_path() can be read back as it stands.
    void flush();

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temp_path() const { return temp_; }

    // Flush, sync, close and rename over the target; throws OutputError and
    // then leaves the target untouched and no temporary file behind.
    void commit();

private:
    static constexpr std::size_t write_buffer_bytes = std::size_t{1} << 20;

    // Bytes written since the kernel was last asked to start writing them out.
    static constexpr std::size_t early_writeback_bytes = std::size_t{8} << 20;
    void start_writeback() noexcept;

    [[noreturn]] void fail(const char* what);
    void discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer; outlives file_
    std::FILE* file_ = nullptr;
    bool committed_ = false;
    std::size_t unsynced_ = 0;
};

}  // namespace fiche
