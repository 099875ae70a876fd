#pragma once
// A raw deflate stream (no zlib or gzip wrapper, as a zip entry holds it)
// that also keeps the CRC-32 and the size of what went in.
//
// Segments: a stream ended with sync_flush() stops on a byte boundary after
// an empty stored block that is not marked final, and starts no back
// reference into anything before it. Several such segments, the last one
// ended with finish(), joined byte for byte form one valid deflate stream.
// The print-merge sheet is built that way: head, rows, tail compressed apart
// and their CRCs joined with crc32_combine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fiche {

// Where compressed bytes go, a block at a time.
using CompressedSink = std::function<void(std::string_view)>;

class RawDeflate {
public:
    // A zlib-style level, 1 (fastest) to 9 (smallest); 6 is zlib's usual
    // trade of speed for size. Built with ISA-L, the levels map onto igzip's
    // fewer ones (see raw_deflate.cpp).
    static constexpr int default_level = 6;

    explicit RawDeflate(CompressedSink sink, int level = default_level);
    ~RawDeflate();
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;

    void write(std::string_view data);
    // Ends the segment on a byte boundary; more data may follow.
    void sync_flush();
    // Ends the deflate stream; nothing may follow.
    void finish();

    std::uint32_t crc32() const { return crc_; }
    std::uint64_t uncompressed_size() const { return in_size_; }
    std::uint64_t compressed_size() const { return out_size_; }

private:
    enum class Flush { none, sync, finish };
    void run(Flush flush, std::string_view data);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    CompressedSink sink_;
    std::string out_buffer_;
    std::uint32_t crc_ = 0;
    std::uint64_t in_size_ = 0;
    std::uint64_t out_size_ = 0;
    bool finished_ = false;
};

// CRC-32 of `data` continuing from `crc` (0 to start).
std::uint32_t crc32_of(std::string_view data, std::uint32_t crc = 0);

// CRC-32 of A followed by B, from the CRCs of both and the length of B.
std::uint32_t crc32_join(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b);

}  // namespace fiche
