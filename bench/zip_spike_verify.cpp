/*
 * Compares a written zip package with its template entry by entry and throws at a mismatch.
 * check_package first matches the number of entries, then takes one of two paths for each: the
 * sheet is inflated in full and its raw bytes are held against the expected segments, while
 * another entry is compared raw with the template's. same_bytes serves both paths through Reader
 * callbacks, which hide whether the bytes come from libzip or from a SheetEntryReader. A
 * difference in the sheet's raw bytes is returned as a flag, not thrown.
 */
#include "bench/zip_spike_verify.h"

#include <zip.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip_spike {
namespace {

// zip_discard closes the archive without writing anything, which suits one opened only for
// reading.
struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct Close {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

using Reader = std::function<std::size_t(char*, std::size_t)>;

std::unique_ptr<zip_file_t, Close> open_entry(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    std::unique_ptr<zip_file_t, Close> file(zip_fopen_index(archive, index, flags));
    if (!file) throw std::runtime_error(std::string("zip_fopen_index: ") + zip_strerror(archive));
    return file;
}

// The returned reader keeps the bare pointer, so the owner of the file must live as long as the
// reader is used.
Reader reader_of(zip_file_t* file) {
    return [file](char* destination, std::size_t capacity) -> std::size_t {
        const zip_int64_t got = zip_fread(file, destination, capacity);
        if (got < 0) throw std::runtime_error(std::string("zip_fread: ") + zip_file_strerror(file));
        return static_cast<std::size_t>(got);
    };
}

// Whether two byte streams are equal, read in pieces of their own sizes.
bool same_bytes(const Reader& a, const Reader& b) {
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::vector<char> left(piece), right(piece);
    std::size_t left_fill = 0, right_fill = 0, left_at = 0, right_at = 0;
    for (;;) {
        // Each side is refilled only when its own buffer is used up, because the sources may
        // return pieces of different lengths. If a gives 10 bytes and b gives 64, the first 10 are
        // compared, a is refilled, and b continues at offset 10.
        if (left_at == left_fill) {
            left_fill = a(left.data(), piece);
            left_at = 0;
        }
        if (right_at == right_fill) {
            right_fill = b(right.data(), piece);
            right_at = 0;
        }
        // A fill of 0 marks the end of a stream. The streams are equal only if both end here;
        // bytes left on one side make them differ.
        if (left_fill == 0 || right_fill == 0) return left_fill == 0 && right_fill == 0;
        const std::size_t n = std::min(left_fill - left_at, right_fill - right_at);
        if (std::memcmp(left.data() + left_at, right.data() + right_at, n) != 0) return false;
        left_at += n;
        right_at += n;
    }
}

// Flags of 0 make libzip hand out decompressed data. Reading to the end matters: a CRC or inflate
// error then shows up as a negative zip_fread, which the reader turns into an exception.
std::uint64_t inflated_size(zip_t* archive, zip_uint64_t index) {
    auto file = open_entry(archive, index, 0);
    const Reader read = reader_of(file.get());
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uint64_t total = 0;
    while (const std::size_t got = read(buffer.data(), buffer.size())) total += got;
    return total;
}

[[noreturn]] void differs(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error(path.string() + ": " + what);
}

}  // namespace

PackageCheck check_package(const std::filesystem::path& path, const TemplatePackage& package,
                           const SheetEntry& expected_sheet) {
    int code = 0;
    std::unique_ptr<zip_t, Discard> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) differs(path, "zip_open failed, code " + std::to_string(code));
    const std::vector<fiche::StoredEntry> written = fiche::list_stored_entries(archive.get());
    // Equal counts also keep package.entries[i] within range in the loop below.
    if (written.size() != package.entries.size()) differs(path, "another number of entries");

    PackageCheck check;
    check.file_size = std::filesystem::file_size(path);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const fiche::StoredEntry& got = written[i];
        const fiche::StoredEntry& source = package.entries[i];
        if (got.name != source.name) differs(path, "entry " + std::to_string(i) + " is " + got.name);
        // The sheet is recognised by its index in the template archive, not by its name or its
        // place in the list.
        if (source.index == package.sheet_index) {
            if (got.method != ZIP_CM_DEFLATE || got.crc != expected_sheet.crc || got.size != expected_sheet.size) {
                differs(path, "the sheet's method, CRC or size");
            }
            if (inflated_size(archive.get(), got.index) != expected_sheet.size) differs(path, "the sheet inflates short");
            auto file = open_entry(archive.get(), got.index, ZIP_FL_COMPRESSED);
            SheetEntryReader segments(expected_sheet);
            check.sheet_compressed_size = got.compressed_size;
            // Other compressed bytes could still inflate to the right sheet, so a mismatch only
            // leaves the flag false.
            check.sheet_bytes_are_segments =
                same_bytes(reader_of(file.get()), [&segments](char* d, std::size_t n) { return segments.read(d, n); });
            continue;
        }
        if (got.method != source.method || got.crc != source.crc || got.size != source.size ||
            got.compressed_size != source.compressed_size) {
            differs(path, got.name + ": method, CRC or sizes differ from the template's");
        }
        // Equal CRC and sizes do not prove equal compressed bytes, so both entries are read raw,
        // without inflating, and compared in full.
        auto mine = open_entry(archive.get(), got.index, ZIP_FL_COMPRESSED);
        auto theirs = open_entry(package.archive, source.index, ZIP_FL_COMPRESSED);
        if (!same_bytes(reader_of(mine.get()), reader_of(theirs.get()))) {
            differs(path, got.name + ": compressed bytes differ from the template's");
        }
    }
    return check;
}

}  // namespace zip_spike
