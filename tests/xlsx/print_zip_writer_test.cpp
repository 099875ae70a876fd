/*
 * Checks that zip packages and spill buffers give back exactly the bytes put into them. Texts are
 * deflated in segments and joined, then go to a ZipWriter together with their CRC and both sizes,
 * which must be known before an entry begins. For each entry the order is begin_entry, write_data
 * in any number of pieces, end_entry, and finish closes the package. The result is read back by
 * two independent readers, a test helper and Python's zipfile. The buffer tests run the same
 * pieces through different limits and chunk sizes.
 */
#include "xlsx/zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "xlsx/raw_deflate.h"
#include "xlsx/spill_buffer.h"
#include "tests/printmerge/print_test_helpers.h"
#include "tests/support/temp_folder.h"

namespace fiche {
namespace {

// `size` is the length before compression, while the compressed length is that of `bytes`. A zip
// entry header needs both, along with the CRC of the uncompressed text.
struct Compressed {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Each text deflated as its own segment, the way the print-merge sheet is
// built (head, rows, tail), joined byte for byte with the CRCs combined.
Compressed deflate_in_segments(const std::vector<std::string>& segments) {
    Compressed out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // A new compressor for each segment, with no knowledge of the earlier ones, so a segment
        // never refers back to text before it. The block is copied at once into `out.bytes`.
        RawDeflate deflate([&out](std::string_view block) { out.bytes.append(block); });
        // Write in small pieces, as rows arrive.
        for (std::size_t at = 0; at < segments[i].size(); at += 1000) deflate.write(std::string_view(segments[i]).substr(at, 1000));
        if (i + 1 < segments.size()) {
            // A sync flush ends the segment on a whole byte without marking the end of the stream,
            // so the next one can be appended directly. Finishing here would make a reader stop
            // after this segment.
            deflate.sync_flush();
        } else {
            deflate.finish();
        }
        // Joining two CRCs needs the length of the second part, so the size passed is this
        // segment's own and not the running total. The first segment has nothing before it and
        // gives its CRC as it is.
        out.crc = i == 0 ? deflate.crc32() : crc32_join(out.crc, deflate.crc32(), deflate.uncompressed_size());
        out.size += deflate.uncompressed_size();
    }
    return out;
}

std::string repeated_rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) + "</v></c></row>";
    return text;
}

class ZipWriterLayout : public ::testing::TestWithParam<bool> {};

TEST_P(ZipWriterLayout, PackageReadsBackWithLibzipAndPython) {
    const bool force_zip64 = GetParam();
    // The empty third segment checks that flushing without any data leaves the joined stream
    // intact.
    const std::vector<std::string> sheet_segments{"<worksheet><sheetData>", repeated_rows(5000), "", "</sheetData></worksheet>"};
    std::string sheet_text;
    for (const auto& s : sheet_segments) sheet_text += s;
    const Compressed sheet = deflate_in_segments(sheet_segments);
    // Checked before the package is built, so that an error in the joining shows up apart from one
    // in the zip layout.
    EXPECT_EQ(sheet.size, sheet_text.size());
    EXPECT_EQ(sheet.crc, crc32_of(sheet_text));
    EXPECT_LT(sheet.bytes.size(), sheet_text.size() / 4);
    const std::string stored_text = "stored as is";
    const std::string named_text = "naam met een é";
    const Compressed named = deflate_in_segments({named_text});

    test::TempFolder folder;
    std::string package;
    ZipWriter zip([&package](std::string_view b) { package.append(b); }, force_zip64);
    const auto add = [&zip](const std::string& name, std::uint16_t method, std::uint32_t crc, std::uint64_t size,
                            const std::string& bytes) {
        ZipEntryHeader h;
        h.name = name;
        h.method = method;
        h.crc32 = crc;
        h.uncompressed_size = size;
        h.compressed_size = bytes.size();
        // This moment lies in mid-November 2023, so the year in the listing below is the same in
        // every time zone.
        to_dos_time(1700000000, h.dos_time, h.dos_date);
        zip.begin_entry(h);
        // Two halves, because the data of an entry may arrive in pieces; only their sum has to
        // match the compressed size in the header.
        zip.write_data(std::string_view(bytes).substr(0, bytes.size() / 2));
        zip.write_data(std::string_view(bytes).substr(bytes.size() / 2));
        zip.end_entry();
    };
    add("xl/worksheets/sheet1.xml", 8, sheet.crc, sheet.size, sheet.bytes);
    add("stored.txt", 0, crc32_of(stored_text), stored_text.size(), stored_text);
    add("map/é.txt", 8, named.crc, named.size, named.bytes);
    zip.finish();
    EXPECT_EQ(zip.bytes_written(), package.size());
    test::write_file(folder / "out.zip", package);

    const auto entries = test::read_package(folder / "out.zip");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(entries[0].content, sheet_text);
    EXPECT_EQ(entries[1].content, stored_text);
    EXPECT_EQ(entries[2].name, "map/é.txt");
    EXPECT_EQ(entries[2].content, named_text);

    // `testzip` reads each entry and compares its CRC, giving None if all are right. A failed
    // assert leaves the listing different from the expected text.
    const std::string listing = test::run_python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, i.file_size, i.date_time[0], len(z.read(i)))
)",
                                                 {(folder / "out.zip").string()});
    // Sizes count bytes and not characters: the é takes two bytes in UTF-8, so `named_text` is 15
    // bytes long.
    EXPECT_EQ(listing, "xl/worksheets/sheet1.xml " + std::to_string(sheet_text.size()) +
                           " 2023 " + std::to_string(sheet_text.size()) + "\nstored.txt 12 2023 12\nmap/é.txt " +
                           std::to_string(named_text.size()) + " 2023 " + std::to_string(named_text.size()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(ClassicAndZip64, ZipWriterLayout, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? std::string("Zip64") : std::string("Classic"); });

TEST(ZipWriter, DataNotMatchingItsHeaderIsAProgrammingError) {
    ZipWriter zip([](std::string_view) {});
    ZipEntryHeader h;
    h.name = "a.txt";
    h.method = 0;
    h.compressed_size = h.uncompressed_size = 4;
    zip.begin_entry(h);
    zip.write_data("abc");
    // Three bytes were written where the header promised four, so the entry cannot end. The two
    // bytes after that would bring it to five, past the promise, and are refused as well.
    EXPECT_THROW(zip.end_entry(), std::logic_error);
    EXPECT_THROW(zip.write_data("de"), std::logic_error);
}

TEST(SpillBuffer, SameBytesBackWhetherKeptInMemoryOrSpilled) {
    struct Case {
        std::size_t limit;
        std::size_t chunk_size;
    };
    // Pieces of 7 to 9 bytes: chunks of 7 and 64 bytes are crossed by pieces
    // at every offset; the one-byte chunk splits every piece apart.
    const Case cases[] = {{std::size_t{1} << 20, SpillBuffer::default_chunk_size},
                          {std::size_t{1} << 20, 7},
                          {std::size_t{1} << 20, 64},
                          {std::size_t{1} << 20, 1},
                          {100, 64},
                          {1000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", chunk " + std::to_string(c.chunk_size));
        SpillBuffer buffer(c.limit, c.chunk_size);
        std::string expected;
        // 10 pieces of 7 bytes, 90 of 8 and 200 of 9 make 2590 bytes. That is more than the limits
        // of 100 and 1000, so those cases spill, and far less than 1 MiB, so the others stay in
        // memory.
        for (int i = 0; i < 300; ++i) {
            const std::string piece = "stuk " + std::to_string(i) + ";";
            buffer.append(piece);
            expected += piece;
        }
        EXPECT_EQ(buffer.spilled(), c.limit < expected.size());
        EXPECT_EQ(buffer.size(), expected.size());
        EXPECT_FALSE(buffer.failure());
        std::string back;
        std::size_t largest_chunk = 0;
        buffer.for_each_chunk([&](std::string_view chunk) {
            back.append(chunk);
            largest_chunk = std::max(largest_chunk, chunk.size());
        });
        EXPECT_EQ(back, expected);
        // The chunk size bounds what is handed out only while the buffer is in memory; after
        // spilling, the chunks may be larger.
        if (!buffer.spilled()) {
            EXPECT_LE(largest_chunk, c.chunk_size);
        }
        // Appending goes on after a read-back.
        buffer.append("meer");
        // A second read starts again at the first byte, so the earlier result has to be cleared
        // before the whole content is compared.
        back.clear();
        buffer.for_each_chunk([&back](std::string_view chunk) { back.append(chunk); });
        EXPECT_EQ(back, expected + "meer");
    }
}

}  // namespace
}  // namespace fiche
