/*
 * Builds one worksheet's compressed bytes from three separately deflated segments and serves them
 * back as a single stream. Row XML passes through RowDeflater into the temporary file of
 * CompressedRows; make_sheet_entry then deflates the text around the rows and works out the joint
 * CRC and size; SheetEntryReader walks head, file and tail with one running position.
 * RowDeflater::finish has to run before make_sheet_entry, which takes over the deflater's CRC and
 * length. The entry holds only a pointer to the rows, so they must outlive it.
 */
#include "bench/zip_spike_sheet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_access.h"
#include "printmerge/print_row.h"
#include "xlsx/part_splice.h"

namespace zip_spike {
namespace {

constexpr std::size_t pending_rows_flush = std::size_t{256} << 10;
constexpr int rows_level = 1;

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

CompressedRows::CompressedRows() : file_(fiche::open_anonymous_temporary()) {
    if (!file_) fail("temporary file for the rows");
}

void CompressedRows::append(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) fail("writing the rows");
    size_ += bytes.size();
}

void CompressedRows::flush() {
    if (std::fflush(file_.get()) != 0) fail("writing the rows");
}

std::size_t CompressedRows::read_at(std::uint64_t offset, char* destination, std::size_t capacity) const {
    const std::int64_t got = fiche::read_at(file_.get(), offset, destination, capacity);
    if (got < 0) fail("reading the rows back");
    return static_cast<std::size_t>(got);
}

// The block callback captures this, so the object has to stay where it was constructed.
RowDeflater::RowDeflater(CompressedRows& rows)
    : rows_(rows), deflate_([this](std::string_view block) { rows_.append(block); }, rows_level) {}

void RowDeflater::add(std::string& pending_xml) {
    // Smaller text stays in the caller's string and keeps growing over later calls; once the
    // threshold is reached the whole string goes out, so a piece can exceed 256 KiB.
    if (pending_xml.size() < pending_rows_flush) return;
    deflate_.write(pending_xml);
    pending_xml.clear();
}

void RowDeflater::finish(std::string& pending_xml) {
    deflate_.write(pending_xml);
    pending_xml.clear();
    deflate_.sync_flush();
    rows_.flush();
}

SheetEntry make_sheet_entry(std::string name, std::int64_t mtime, std::string_view sheet_xml,
                            const fiche::SheetFacts& sheet, std::int64_t added, const CompressedRows& rows,
                            const RowDeflater& deflater) {
    SheetEntry entry;
    entry.name = std::move(name);
    entry.mtime = mtime;
    entry.rows = &rows;
    const fiche::SheetAroundRows around = fiche::split_sheet_for_rows(sheet_xml, sheet, added, fiche::print_row_slots);

    fiche::RawDeflate head([&entry](std::string_view block) { entry.head.append(block); });
    head.write(around.head);
    // The head must not end the stream: an inflater stops at a final block and would never reach
    // the rows. Only the tail is finished.
    head.sync_flush();
    fiche::RawDeflate tail([&entry](std::string_view block) { entry.tail.append(block); });
    tail.write(around.tail);
    tail.finish();

    // Joining needs the uncompressed length of the part being added, not its deflated length. With
    // parts of 100, 5000 and 20 bytes the joins take 5000 and then 20, and the size becomes 5120.
    entry.crc = fiche::crc32_join(head.crc32(), deflater.crc32(), deflater.uncompressed_size());
    entry.crc = fiche::crc32_join(entry.crc, tail.crc32(), around.tail.size());
    entry.size = around.head.size() + deflater.uncompressed_size() + around.tail.size();
    return entry;
}

// One call serves a single segment, so a short result does not mean the end. With a head of 10
// bytes, 100 bytes of rows and a capacity of 64, full file reads give 10, 64 and 36 before the
// tail starts.
std::size_t SheetEntryReader::read(char* destination, std::size_t capacity) {
    const std::uint64_t head_end = entry_.head.size();
    const std::uint64_t rows_end = head_end + entry_.rows->size();
    std::size_t got = 0;
    if (position_ < head_end) {
        got = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, head_end - position_));
        std::memcpy(destination, entry_.head.data() + position_, got);
    } else if (position_ < rows_end) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, rows_end - position_));
        got = entry_.rows->read_at(position_ - head_end, destination, want);
        // Here position_ is still below the size counted while appending, so zero bytes mean a
        // truncated file. This also requires a capacity above 0.
        if (got == 0) throw std::runtime_error("the rows file ended early");
    } else {
        const std::uint64_t at = position_ - rows_end;
        if (at >= entry_.tail.size()) return 0;
        got = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, entry_.tail.size() - at));
        std::memcpy(destination, entry_.tail.data() + at, got);
    }
    position_ += got;
    return got;
}

}  // namespace zip_spike
