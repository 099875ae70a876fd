#include "xlsx/raw_deflate.h"

#include <algorithm>
#include <stdexcept>
#include <vector>
#include <zlib.h>

#if FICHE_USE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

namespace fiche {

namespace {
constexpr std::size_t out_chunk = std::size_t{256} << 10;
// The stream's counters are 32-bit: very large inputs go in slices.
constexpr std::size_t max_slice = std::size_t{1} << 30;
}  // namespace

#if FICHE_USE_ISAL

// ISA-L's igzip: several times faster than zlib at its fastest levels, with
// output of about the same size, and a standard deflate stream all the same.
struct RawDeflate::Stream {
    isal_zstream z{};
    std::vector<std::uint8_t> level_buffer;

    explicit Stream(int level) {
        isal_deflate_init(&z);
        // igzip has levels 0 to 3 (0 is its fastest, not "stored"). Measured
        // on print rows: its level 1 is as fast as 0 and smaller, so zlib's
        // fast levels map there; the rest go up by zlib's rough steps.
        const std::uint32_t igzip_level = level <= 3 ? 1 : level <= 6 ? 2 : 3;
        const std::size_t buffer_size = igzip_level == 1   ? ISAL_DEF_LVL1_DEFAULT
                                        : igzip_level == 2 ? ISAL_DEF_LVL2_DEFAULT
                                                           : ISAL_DEF_LVL3_DEFAULT;
        level_buffer.resize(buffer_size);
        z.level = igzip_level;
        z.level_buf = level_buffer.data();
        z.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
        z.gzip_flag = IGZIP_DEFLATE;  // raw: no header, no trailer
    }
};

RawDeflate::RawDeflate(CompressedSink sink, int level)
    : stream_(std::make_unique<Stream>(level)), sink_(std::move(sink)), out_buffer_(out_chunk, '\0') {}

RawDeflate::~RawDeflate() = default;

void RawDeflate::run(Flush flush, std::string_view data) {
    if (finished_) throw std::logic_error("RawDeflate used after finish");
    isal_zstream& z = stream_->z;
    // igzip takes a non-const pointer but does not write through next_in.
    z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
    std::size_t remaining = data.size();
    do {
        const auto slice = static_cast<std::uint32_t>(std::min(remaining, max_slice));
        z.avail_in = slice;
        const bool last_slice = slice == remaining;
        z.flush = last_slice && flush == Flush::sync ? SYNC_FLUSH : NO_FLUSH;
        z.end_of_stream = last_slice && flush == Flush::finish ? 1 : 0;
        do {
            z.next_out = reinterpret_cast<std::uint8_t*>(out_buffer_.data());
            z.avail_out = static_cast<std::uint32_t>(out_buffer_.size());
            if (isal_deflate(&z) != COMP_OK) throw std::logic_error("isal_deflate: invalid stream state");
            const std::size_t produced = out_buffer_.size() - z.avail_out;
            if (produced > 0) {
                sink_(std::string_view(out_buffer_.data(), produced));
                out_size_ += produced;
            }
            // Done with this slice once igzip took all input and left output
            // space unused (or, at the end, reached its end state).
        } while (z.avail_in > 0 || z.avail_out == 0 ||
                 (z.end_of_stream && z.internal_state.state != ZSTATE_END));
        remaining -= slice;
    } while (remaining > 0);
}

std::uint32_t crc32_of(std::string_view data, std::uint32_t crc) {
    // The reflected CRC-32 of gzip and zip, the same as zlib's crc32().
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

#else

struct RawDeflate::Stream {
    z_stream z{};

    explicit Stream(int level) {
        // windowBits -15: raw deflate, 32 KiB window, no header or trailer.
        if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("deflateInit2 failed");
        }
    }
    ~Stream() { deflateEnd(&z); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

RawDeflate::RawDeflate(CompressedSink sink, int level)
    : stream_(std::make_unique<Stream>(level)), sink_(std::move(sink)), out_buffer_(out_chunk, '\0') {}

RawDeflate::~RawDeflate() = default;

void RawDeflate::run(Flush flush, std::string_view data) {
    if (finished_) throw std::logic_error("RawDeflate used after finish");
    z_stream& z = stream_->z;
    // zlib takes a non-const pointer but does not write through next_in.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    std::size_t remaining = data.size();
    const int wanted = flush == Flush::sync ? Z_SYNC_FLUSH : flush == Flush::finish ? Z_FINISH : Z_NO_FLUSH;
    do {
        const uInt slice = static_cast<uInt>(std::min(remaining, max_slice));
        z.avail_in = slice;
        const bool last_slice = slice == remaining;
        const int mode = last_slice ? wanted : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out_buffer_.data());
            z.avail_out = static_cast<uInt>(out_buffer_.size());
            status = deflate(&z, mode);
            if (status == Z_STREAM_ERROR) throw std::logic_error("deflate: stream error");
            const std::size_t produced = out_buffer_.size() - z.avail_out;
            if (produced > 0) {
                sink_(std::string_view(out_buffer_.data(), produced));
                out_size_ += produced;
            }
            // A flush is complete when deflate left output space unused.
        } while (z.avail_out == 0 || (mode == Z_FINISH && status != Z_STREAM_END));
        remaining -= slice;
    } while (remaining > 0);
}

std::uint32_t crc32_of(std::string_view data, std::uint32_t crc) {
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

#endif

void RawDeflate::write(std::string_view data) {
    if (data.empty()) return;
    crc_ = crc32_of(data, crc_);
    in_size_ += data.size();
    run(Flush::none, data);
}

void RawDeflate::sync_flush() { run(Flush::sync, {}); }

void RawDeflate::finish() {
    run(Flush::finish, {});
    finished_ = true;
}

std::uint32_t crc32_join(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) {
    if constexpr (sizeof(z_off_t) >= 8) {
        return static_cast<std::uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(length_b)));
    } else {
        // z_off_t is 32 bits on Windows, and a part can be longer than
        // 2 GiB. Combining shifts crc_a by the length without any other
        // change (zlib 1.2.12 on), so the shift goes in pieces that fit: a
        // zero CRC adds nothing until crc_b joins with the last piece.
        constexpr std::uint64_t piece = std::uint64_t{1} << 30;
        uLong crc = crc_a;
        while (length_b > piece) {
            crc = crc32_combine(crc, 0, static_cast<z_off_t>(piece));
            length_b -= piece;
        }
        return static_cast<std::uint32_t>(crc32_combine(crc, crc_b, static_cast<z_off_t>(length_b)));
    }
}

}  // namespace fiche
