#pragma once
// The print-merge sheet as the libzip variant gets it: the rows deflated
// once, ahead of the save (as the tool deflates them while the lines are
// read), and at save time the template's text before and after the rows
// deflated as two more segments, the three joined byte for byte into one
// deflate stream with one CRC.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "xlsx/package_xml_scan.h"
#include "xlsx/raw_deflate.h"

namespace zip_spike {

// Deflated rows in an unlinked temporary file (the tool's spill buffer keeps
// them the same way past a few megabytes), readable at any offset, so that a
// pulling reader such as a libzip source can take them in its own pieces.
class CompressedRows {
public:
    CompressedRows();
    CompressedRows(const CompressedRows&) = delete;
    CompressedRows& operator=(const CompressedRows&) = delete;

    void append(std::string_view bytes);
    // Flushes what was appended so that read_at() sees it.
    void flush();
    std::uint64_t size() const { return size_; }
    // Up to `capacity` bytes from `offset`; 0 at the end. Throws on failure.
    std::size_t read_at(std::uint64_t offset, char* destination, std::size_t capacity) const;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t size_ = 0;
};

// Row XML in, deflated rows out: level 1 and pieces of 256 KiB, as the
// print-merge workbook feeds its deflate stream.
class RowDeflater {
public:
    explicit RowDeflater(CompressedRows& rows);
    void add(std::string& pending_xml);  // deflates and clears it once it is large enough
    // Deflates what is pending and ends the segment on a byte boundary.
    void finish(std::string& pending_xml);
    std::uint32_t crc32() const { return deflate_.crc32(); }
    std::uint64_t uncompressed_size() const { return deflate_.uncompressed_size(); }

private:
    CompressedRows& rows_;
    fiche::RawDeflate deflate_;
};

struct SheetEntry {
    std::string name;
    std::int64_t mtime = 0;
    std::string head;  // deflated, ends on a byte boundary
    const CompressedRows* rows = nullptr;
    std::string tail;  // deflated, ends the stream
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // uncompressed
    std::uint64_t compressed_size() const { return head.size() + rows->size() + tail.size(); }
};

// The sheet entry around `rows` (`added` rows, whose deflate stream was
// finished by `deflater`), built from the template's sheet text.
SheetEntry make_sheet_entry(std::string name, std::int64_t mtime, std::string_view sheet_xml,
                            const fiche::SheetFacts& sheet, std::int64_t added, const CompressedRows& rows,
                            const RowDeflater& deflater);

// Reads the entry's compressed bytes in order: head, rows, tail.
class SheetEntryReader {
public:
    explicit SheetEntryReader(const SheetEntry& entry) : entry_(entry) {}
    void rewind() { position_ = 0; }
    std::uint64_t position() const { return position_; }
    // Up to `capacity` bytes; 0 at the end.
    std::size_t read(char* destination, std::size_t capacity);

private:
    const SheetEntry& entry_;
    std::uint64_t position_ = 0;
};

}  // namespace zip_spike
