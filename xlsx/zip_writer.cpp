/*
 * Serializes a zip package to a byte sink in one forward pass, never going back to patch earlier
 * bytes. Each entry runs through begin_entry, any number of write_data calls and end_entry; finish
 * then writes the directory from the headers and offsets remembered along the way. All output
 * passes through emit, whose running offset supplies every position stored in the package. Calls
 * out of order, or data that disagrees with the announced size, throw std::logic_error.
 */
#include "xlsx/zip_writer.h"

#include <ctime>
#include <stdexcept>

#include "platform/local_time.h"

namespace fiche {
namespace {

constexpr std::uint32_t local_header_signature = 0x04034b50;
constexpr std::uint32_t central_header_signature = 0x02014b50;
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint16_t zip64_extra_id = 0x0001;

// A 32-bit field holding this value says "see the ZIP64 extra field".
constexpr std::uint64_t limit32 = 0xFFFFFFFFu;
// Reaching a limit already counts as overflow, because the all-ones value is the marker itself: a
// size of exactly 0xFFFFFFFF has to go to the ZIP64 field.
constexpr std::uint64_t limit16 = 0xFFFFu;

constexpr std::uint16_t version_classic = 20;  // deflate
constexpr std::uint16_t version_zip64 = 45;
constexpr std::uint16_t flag_utf8_name = 1u << 11;

// Zip integers are little-endian, so the low byte goes first whatever the host order: 0x04034b50
// comes out as 50 4B 03 04. The wider writers build on this one and keep that order.
void put16(std::string& out, std::uint64_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint64_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::string& out, std::uint64_t v) {
    put32(out, v & 0xFFFFFFFFu);
    put32(out, v >> 32);
}

bool is_ascii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The sizes go to the ZIP64 extra field when either one does not fit.
bool sizes_need_zip64(const ZipEntryHeader& h) {
    return h.compressed_size >= limit32 || h.uncompressed_size >= limit32;
}

}  // namespace

void to_dos_time(std::int64_t unix_seconds, std::uint16_t& dos_time, std::uint16_t& dos_date) {
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    // A failed conversion takes the same fallback as a year before 1980 (tm_year counts from
    // 1900).
    if (!local_calendar_time(t, local) || local.tm_year < 80) {
        dos_time = 0;
        dos_date = (1 << 5) | 1;
        return;
    }
    // Seconds are stored halved to fit five bits, so odd seconds round down: 13:45:31 gives 26624
    // + 1440 + 15 = 28079.
    dos_time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dos_date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

ZipWriter::ZipWriter(ByteSink sink, bool force_zip64) : sink_(std::move(sink)), force_zip64_(force_zip64) {}

// The offset advances only after the sink returns, so a sink that throws leaves it unchanged.
void ZipWriter::emit(std::string_view bytes) {
    sink_(bytes);
    offset_ += bytes.size();
}

void ZipWriter::begin_entry(const ZipEntryHeader& header) {
    if (in_entry_ || finished_) throw std::logic_error("ZipWriter::begin_entry out of order");
    if (header.name.empty() || header.name.size() > limit16) throw std::logic_error("ZipWriter: bad entry name");
    if (header.method != 0 && header.method != 8) throw std::logic_error("ZipWriter: unsupported method");
    if (header.method == 0 && header.compressed_size != header.uncompressed_size) {
        throw std::logic_error("ZipWriter: stored entry with two sizes");
    }

    // The local offset plays no part here, since a local header doesn't store its own position; a
    // small entry beyond 4 GiB still gets a classic local header.
    const bool zip64 = force_zip64_ || sizes_need_zip64(header);
    std::string out;
    out.reserve(30 + header.name.size() + 20);
    put32(out, local_header_signature);
    put16(out, zip64 ? version_zip64 : version_classic);
    put16(out, is_ascii(header.name) ? 0 : flag_utf8_name);
    put16(out, header.method);
    put16(out, header.dos_time);
    put16(out, header.dos_date);
    put32(out, header.crc32);
    put32(out, zip64 ? limit32 : header.compressed_size);
    put32(out, zip64 ? limit32 : header.uncompressed_size);
    put16(out, header.name.size());
    put16(out, zip64 ? 20 : 0);
    out += header.name;
    if (zip64) {
        put16(out, zip64_extra_id);
        put16(out, 16);
        // The uncompressed size comes first here, the reverse of the 32-bit fields above. Both are
        // present even if only one overflows, giving 16 bytes of data and 20 with the tag and
        // length.
        put64(out, header.uncompressed_size);
        put64(out, header.compressed_size);
    }

    // Must precede emit, which moves offset_ past the header; the directory needs the header's
    // start.
    entries_.push_back(Written{header, offset_});
    emit(out);
    in_entry_ = true;
    data_written_ = 0;
}

void ZipWriter::write_data(std::string_view compressed) {
    if (!in_entry_) throw std::logic_error("ZipWriter::write_data outside an entry");
    data_written_ += compressed.size();
    // Checked before emitting, so surplus bytes never reach the sink.
    if (data_written_ > entries_.back().header.compressed_size) {
        throw std::logic_error("ZipWriter: more data than the header announced");
    }
    if (!compressed.empty()) emit(compressed);
}

void ZipWriter::end_entry() {
    if (!in_entry_) throw std::logic_error("ZipWriter::end_entry outside an entry");
    // An entry announced with zero compressed bytes passes without any write_data call.
    if (data_written_ != entries_.back().header.compressed_size) {
        throw std::logic_error("ZipWriter: less data than the header announced");
    }
    in_entry_ = false;
}

void ZipWriter::write_central_entry(const Written& entry) {
    const ZipEntryHeader& h = entry.header;
    const bool big_sizes = force_zip64_ || sizes_need_zip64(h);
    const bool big_offset = force_zip64_ || entry.local_offset >= limit32;

    // Only the fields that overflow are in the extra field, in this order.
    std::string extra;
    if (big_sizes) {
        put64(extra, h.uncompressed_size);
        put64(extra, h.compressed_size);
    }
    // With small sizes and a far offset, the extra data is 8 bytes and the field length written
    // below is 12; with everything present they are 24 and 28.
    if (big_offset) put64(extra, entry.local_offset);
    const bool zip64 = !extra.empty();

    std::string out;
    out.reserve(46 + h.name.size() + 4 + extra.size());
    put32(out, central_header_signature);
    put16(out, zip64 ? version_zip64 : version_classic);  // made by: MS-DOS host
    put16(out, zip64 ? version_zip64 : version_classic);
    put16(out, is_ascii(h.name) ? 0 : flag_utf8_name);
    put16(out, h.method);
    put16(out, h.dos_time);
    put16(out, h.dos_date);
    put32(out, h.crc32);
    put32(out, big_sizes ? limit32 : h.compressed_size);
    put32(out, big_sizes ? limit32 : h.uncompressed_size);
    put16(out, h.name.size());
    put16(out, zip64 ? extra.size() + 4 : 0);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, big_offset ? limit32 : entry.local_offset);
    out += h.name;
    if (zip64) {
        put16(out, zip64_extra_id);
        put16(out, extra.size());
        out += extra;
    }
    emit(out);
}

void ZipWriter::finish() {
    if (in_entry_ || finished_) throw std::logic_error("ZipWriter::finish out of order");
    // Taken before the loop, as each directory entry moves offset_; the difference afterwards is
    // the directory size.
    const std::uint64_t directory_offset = offset_;
    for (const Written& entry : entries_) write_central_entry(entry);
    const std::uint64_t directory_size = offset_ - directory_offset;
    const std::uint64_t count = entries_.size();

    const bool zip64_end = force_zip64_ || count >= limit16 || directory_size >= limit32 || directory_offset >= limit32;
    std::string out;
    if (zip64_end) {
        // Nothing in `out` has been emitted yet, so offset_ is still where the ZIP64 end record
        // will start; the locator below points there.
        const std::uint64_t record_offset = offset_;
        put32(out, zip64_end_signature);
        // Excludes the signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        put64(out, 44);  // size of the rest of this record
        put16(out, version_zip64);
        put16(out, version_zip64);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, directory_size);
        put64(out, directory_offset);

        put32(out, zip64_locator_signature);
        put32(out, 0);
        put64(out, record_offset);
        put32(out, 1);
    }
    put32(out, end_signature);
    put16(out, 0);
    put16(out, 0);
    // One exceeded limit turns all four fields into markers, and the real values are then read
    // from the ZIP64 record.
    put16(out, zip64_end ? limit16 : count);
    put16(out, zip64_end ? limit16 : count);
    put32(out, zip64_end ? limit32 : directory_size);
    put32(out, zip64_end ? limit32 : directory_offset);
    put16(out, 0);  // comment
    emit(out);
    finished_ = true;
}

}  // namespace fiche
