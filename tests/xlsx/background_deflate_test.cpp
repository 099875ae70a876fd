// The print rows are deflated on a worker thread: the bytes must be the ones
// a deflate stream on the calling thread makes from the same pieces, whatever
// the timing, and a stream dropped half-way must not hang.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "xlsx/background_deflate.h"
#include "xlsx/raw_deflate.h"

namespace fiche {
namespace {

// Undoes a raw deflate stream so the tests can compare its content with the input. Window bits of
// -15 tell zlib that there is no header or trailer.
std::string inflate_raw(const std::string& compressed) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out;
    char buffer[1 << 15];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    // Stops at the end of the stream, or when the input is used up and the output buffer was not
    // filled. The second case is needed because a stream that was merely sync-flushed has no final
    // block and never reports its end.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (status == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    return out;
}

// Row-like pieces of varying size, more of them than the queue holds.
std::vector<std::string> pieces(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string piece;
        // Piece sizes vary from piece to piece: 50 rows for i = 0, 87 for i = 1, 420 for i = 10
        // and 57 for i = 11.
        for (int r = 0; r < 50 + (i * 37) % 400; ++r)
            piece += "<row r=\"" + std::to_string(i * 1000 + r) + "\"><c t=\"inlineStr\"><is><t>Naam " +
                     std::to_string(r * 7919 % 1000) + "</t></is></c></row>";
        out.push_back(std::move(piece));
    }
    return out;
}

TEST(BackgroundDeflate, MakesTheBytesOfADeflateOnTheCallingThread) {
    const auto input = pieces(40);
    for (const int level : {1, 6}) {
        std::string direct;
        RawDeflate reference([&](std::string_view b) { direct.append(b); }, level);
        std::string background;
        BackgroundDeflate worker([&](std::string_view b) { background.append(b); }, level);
        std::string whole;
        for (const std::string& piece : input) {
            reference.write(piece);
            // write takes the buffer away from its argument, so the worker gets a copy and the
            // input stays intact for the second level.
            std::string copy = piece;
            worker.write(copy);
            EXPECT_TRUE(copy.empty()) << "the piece is handed over, not copied";
            whole += piece;
        }
        reference.sync_flush();
        // drained must come before background or the counters are read, since the worker may still
        // be compressing until then. Both streams are sync-flushed alike, otherwise their last
        // bytes would differ.
        RawDeflate& stream = worker.drained();
        stream.sync_flush();

        EXPECT_EQ(background, direct) << "level " << level;
        EXPECT_EQ(stream.crc32(), reference.crc32());
        EXPECT_EQ(stream.uncompressed_size(), whole.size());
        EXPECT_EQ(stream.compressed_size(), background.size());
        EXPECT_EQ(inflate_raw(background), whole);
    }
}

// A drain is a pause and not an end: writing goes on in the same stream until finish, and both
// rows must come out of one inflate.
TEST(BackgroundDeflate, GoesOnAfterADrainAndIgnoresEmptyPieces) {
    std::string compressed;
    BackgroundDeflate worker([&](std::string_view b) { compressed.append(b); }, 1);
    std::string first = "<row r=\"1\"/>";
    worker.write(first);
    std::string empty;
    worker.write(empty);
    worker.drained().sync_flush();
    std::string second = "<row r=\"2\"/>";
    worker.write(second);
    worker.drained().finish();
    EXPECT_EQ(inflate_raw(compressed), "<row r=\"1\"/><row r=\"2\"/>");
}

TEST(BackgroundDeflate, ReusesTheBuffersOfCompressedPieces) {
    BackgroundDeflate worker([](std::string_view) {}, 1);
    std::string piece(1 << 16, 'x');
    worker.write(piece);
    // Waits until the first piece is compressed, so its buffer is free to be handed back at the
    // next write.
    worker.drained();
    piece.assign(1 << 10, 'y');
    worker.write(piece);
    EXPECT_GE(piece.capacity(), std::size_t{1} << 16) << "the first piece's buffer comes back for reuse";
}

TEST(BackgroundDeflate, AFailureOfTheSinkOnTheWorkerReachesTheWriter) {
    BackgroundDeflate worker([](std::string_view) { throw std::runtime_error("schijf vol"); }, 1);
    // Bytes that do not compress, so that deflate hands output to the sink soon.
    std::string noise(std::size_t{1} << 20, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte because the low bits of such a generator repeat after short periods
        // and would compress.
        c = static_cast<char>(state >> 24);
    }
    EXPECT_THROW(
        {
            for (int i = 0; i < 8; ++i) {
                // A fresh copy each time, as write empties it. The exception may surface at any of
                // these writes or only at the drain, so both are inside the expectation.
                std::string piece = noise;
                worker.write(piece);
            }
            worker.drained();
        },
        std::runtime_error);
}

}  // namespace
}  // namespace fiche
