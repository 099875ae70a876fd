// The raw deflate stream behind the print-merge sheet, whichever library
// makes it: what it writes must be a standard deflate stream that zlib reads
// back, segments and all, and its CRC-32 the one a zip entry carries.

#include "xlsx/raw_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fiche {
namespace {

// zlib's own inflate, independent of the deflate under test. Fails the test
// unless the stream ends exactly where `compressed` ends.
std::string zlib_inflate_raw(const std::string& compressed) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out;
    std::vector<char> buffer(1 << 15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    } while (status == Z_OK);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&z);
    return out;
}

// Text like print rows, with enough variety that it does not shrink to nothing.
std::string rows_text(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "<row r=\"" + std::to_string(i + 5) + "\"><c r=\"A" + std::to_string(i + 5) +
                "\" t=\"inlineStr\"><is><t>Naam " + std::to_string(i * 7919 % 100003) + "</t></is></c><c><v>" +
                std::to_string(i * 31 % 977) + ".5</v></c></row>";
    }
    return text;
}

TEST(RawDeflate, Crc32IsTheZipChecksum) {
    const std::string text = rows_text(200);
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                     std::size_t{63}, std::size_t{64}, std::size_t{1000}, text.size()}) {
        const std::string_view part(text.data(), length);
        const auto zlib_crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(part.data()), part.size()));
        EXPECT_EQ(crc32_of(part), zlib_crc) << length << " bytes";
        // Continued from an earlier CRC, as the stream does piece by piece.
        const std::size_t half = length / 2;
        EXPECT_EQ(crc32_of(part.substr(half), crc32_of(part.substr(0, half))), zlib_crc) << length << " bytes";
    }
}

TEST(RawDeflate, SegmentsAtEveryLevelJoinIntoOneStreamZlibReads) {
    const std::string head = "<worksheet><sheetData>";
    const std::string rows = rows_text(20000);
    const std::string tail = "</sheetData></worksheet>";
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::string joined;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // The rows segment is written in pieces and flushed twice (an empty
        // flushed segment must be harmless), the tail ends the stream.
        const std::vector<std::vector<std::string>> segments{{head}, {rows.substr(0, 100000), rows.substr(100000)}, {}, {tail}};
        for (std::size_t i = 0; i < segments.size(); ++i) {
            std::string compressed;
            RawDeflate deflate([&compressed](std::string_view block) { compressed.append(block); }, level);
            for (const std::string& piece : segments[i]) deflate.write(piece);
            if (i + 1 < segments.size()) {
                deflate.sync_flush();
            } else {
                deflate.finish();
            }
            EXPECT_EQ(deflate.compressed_size(), compressed.size());
            crc = crc32_join(crc, deflate.crc32(), deflate.uncompressed_size());
            size += deflate.uncompressed_size();
            joined += compressed;
        }
        const std::string whole = head + rows + tail;
        EXPECT_EQ(size, whole.size());
        EXPECT_EQ(crc, crc32_of(whole));
        EXPECT_LT(joined.size(), whole.size() / 3) << "the rows are compressed, not stored";
        EXPECT_EQ(zlib_inflate_raw(joined), whole);
    }
}

TEST(RawDeflate, NothingMayFollowTheEnd) {
    RawDeflate deflate([](std::string_view) {}, 1);
    deflate.write("<row/>");
    deflate.finish();
    EXPECT_THROW(deflate.write("<row/>"), std::logic_error);
    EXPECT_THROW(deflate.sync_flush(), std::logic_error);
}

}  // namespace
}  // namespace fiche
