#include "xlsx/raw_deflate.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace fiche {

struct RawDeflate::Stream {
    z_stream z{};
};

namespace {
constexpr std::size_t out_chunk = std::size_t{256} << 10;
}

RawDeflate::RawDeflate(CompressedSink sink, int level)
    : stream_(std::make_unique<Stream>()), sink_(std::move(sink)), out_buffer_(out_chunk, '\0') {
    // windowBits -15: raw deflate, 32 KiB window, no header or trailer.
    if (deflateInit2(&stream_->z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
}

RawDeflate::~RawDeflate() { deflateEnd(&stream_->z); }

void RawDeflate::run(int flush, std::string_view data) {
    if (finished_) throw std::logic_error("RawDeflate used after finish");
    z_stream& z = stream_->z;
    // zlib takes a non-const pointer but does not write through next_in.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    std::size_t remaining = data.size();
    do {
        // avail_in is 32-bit: feed very large inputs in slices.
        const uInt slice = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 30));
        z.avail_in = slice;
        const bool last_slice = slice == remaining;
        const int mode = last_slice ? flush : Z_NO_FLUSH;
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

void RawDeflate::write(std::string_view data) {
    if (data.empty()) return;
    crc_ = crc32_of(data, crc_);
    in_size_ += data.size();
    run(Z_NO_FLUSH, data);
}

void RawDeflate::sync_flush() { run(Z_SYNC_FLUSH, {}); }

void RawDeflate::finish() {
    run(Z_FINISH, {});
    finished_ = true;
}

std::uint32_t crc32_of(std::string_view data, std::uint32_t crc) {
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::uint32_t crc32_join(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) {
    static_assert(sizeof(z_off_t) >= 8, "crc32_combine needs 64-bit lengths");
    return static_cast<std::uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(length_b)));
}

}  // namespace fiche
