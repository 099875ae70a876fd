#pragma once
// Writes a zip package entry by entry for entries whose compressed bytes,
// CRC-32 and sizes are known before the entry starts: every local header
// carries its final sizes, so no data descriptors are needed. Entries copied
// from another package keep their compressed bytes exactly.
//
// ZIP64: an entry whose size or local-header offset reaches 4 GiB gets a
// ZIP64 extra field, and the package gets the ZIP64 end records when the
// central directory's size, offset or entry count passes the classic limits.
// Smaller packages are plain zip, as every spreadsheet program reads them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fiche {

using ByteSink = std::function<void(std::string_view)>;

struct ZipEntryHeader {
    std::string name;                 // UTF-8 part name, no leading slash
    std::uint16_t method = 8;         // 0 stored, 8 deflated
    std::uint32_t crc32 = 0;          // of the uncompressed bytes
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    std::uint16_t dos_time = 0;       // MS-DOS time and date of the entry
    std::uint16_t dos_date = (1 << 5) | 1;  // 1980-01-01
};

// MS-DOS time and date of a moment, in local time as zip tools expect;
// moments before 1980 give 1980-01-01 00:00.
void to_dos_time(std::int64_t unix_seconds, std::uint16_t& dos_time, std::uint16_t& dos_date);

class ZipWriter {
public:
    // `force_zip64` writes every ZIP64 field and end record even for small
    // packages, so that the large-package layout can be checked quickly.
    explicit ZipWriter(ByteSink sink, bool force_zip64 = false);

    // Writes the local header; then exactly compressed_size bytes must follow
    // through write_data before end_entry.
    void begin_entry(const ZipEntryHeader& header);
    void write_data(std::string_view compressed);
    void end_entry();

    // Central directory and end records. The writer is done afterwards.
    void finish();

    std::uint64_t bytes_written() const { return offset_; }

private:
    struct Written {
        ZipEntryHeader header;
        std::uint64_t local_offset = 0;
    };

    void emit(std::string_view bytes);
    void write_central_entry(const Written& entry);

    ByteSink sink_;
    bool force_zip64_;
    std::uint64_t offset_ = 0;
    std::vector<Written> entries_;
    bool in_entry_ = false;
    std::uint64_t data_written_ = 0;
    bool finished_ = false;
};

}  // namespace fiche
