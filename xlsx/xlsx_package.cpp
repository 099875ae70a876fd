/*
 * Opens the zip package and hands out its parts as streams of inflated bytes, holding them to the
 * reader's limits. XlsxPackage::open checks the package as a whole from its directory, open_part
 * checks the declared sizes of one part, and PartReader::read then holds the actual output to that
 * declared size. A reader either lets libzip inflate or, when inflater_ is set, does so itself in
 * inflate(). Readers draw on the package's open archive, so the package has to stay alive while
 * they are read.
 */
#include "xlsx/xlsx_package.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#if FICHE_USE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

#include "platform/paths.h"
#include "xlsx/reader_errors.h"
#include "xlsx/reader_limits.h"

namespace fiche {
namespace {

// Password-protected .xlsx files are wrapped in an OLE2 container as well, so these bytes alone do
// not tell them from an old workbook.
constexpr std::array<unsigned char, 8> ole2_signature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Folds ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// unchanged.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to `error`, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Rounds down: 1572864 bytes (1.5 MiB) reads as "1 MiB".
std::string mib(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

std::string part_text(std::string_view part) {
    return "het onderdeel " + std::string(part);
}

std::uint64_t limit_of(PartKind kind) {
    switch (kind) {
        case PartKind::Worksheet: return reader_limits::max_worksheet_bytes;
        case PartKind::SharedStrings: return reader_limits::max_shared_strings_bytes;
        case PartKind::Small: return reader_limits::max_small_part_bytes;
    }
    return reader_limits::max_small_part_bytes;
}

// Looks at the first bytes before libzip does, so that an old .xls file or a
// password-protected workbook gets a message the user can act on.
void check_file_signature(const std::filesystem::path& path, const std::string& file) {
    // Passing an error code keeps status() from throwing; the outcome is judged from the status it
    // returns.
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    if (!std::filesystem::exists(status)) throw_cannot_open(file, "het bestaat niet");
    if (std::filesystem::is_directory(status)) throw_cannot_open(file, "het is een map en geen bestand");
    // Opening a named pipe or a device would wait for a writer or read forever.
    if (!std::filesystem::is_regular_file(status)) throw_cannot_open(file, "het is geen gewoon bestand");

    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw_cannot_open(file,
                          "het kan niet gelezen worden (geen leesrechten, of het is in gebruik door een ander programma)");
    // Zero-filled, and `got` tells how many bytes are real when the file is shorter than eight.
    std::array<char, 8> head{};
    in.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());

    // Comes after the read test and before the content tests, so a readable file named .xls gets
    // this message whatever it holds. The extension is lowered first, so ".XLS" counts too.
    if (lower_ascii(utf8_of(path.extension())) == ".xls") throw_old_excel_file(file);
    if (got == head.size() && std::memcmp(head.data(), ole2_signature.data(), head.size()) == 0)
        throw_old_or_protected_file(file);
    // An empty file ends here as well, with `got` at 0.
    if (got < 4 || head[0] != 'P' || head[1] != 'K') throw_not_a_workbook(file);
}

}  // namespace

void PartReader::FileCloser::operator()(zip_file* file) const {
    zip_fclose(file);
}

// Leaves inflater_ empty, which means libzip inflates; open_part sets it afterwards when the
// handle gives compressed bytes.
PartReader::PartReader(std::unique_ptr<zip_file, FileCloser> handle, std::string file, std::string part,
                       std::uint64_t declared_size, std::uint64_t compressed_size)
    : handle_(std::move(handle)),
      file_(std::move(file)),
      part_(std::move(part)),
      declared_size_(declared_size),
      compressed_size_(compressed_size) {}

#if FICHE_USE_ISAL
// Decoding state that has to survive between calls of inflate(). `state` points into `input`, and
// because a PartReader holds this struct by pointer, moving the reader leaves those addresses
// intact.
struct PartReader::Inflater {
    inflate_state state{};
    std::vector<unsigned char> input = std::vector<unsigned char>(std::size_t{256} << 10);
    // Compressed bytes not yet fetched from libzip; those waiting in `input` are already taken
    // off.
    std::uint64_t compressed_left = 0;
    std::uint32_t expected_crc = 0;
    std::uint32_t crc = 0;
    bool finished = false;
};
#else
// Gives the pointer and its deleter a complete type in a build without ISA-L, where inflater_
// stays null.
struct PartReader::Inflater {};
#endif

// Defined here because the header only declares Inflater, and delete needs the complete type.
void PartReader::InflaterDeleter::operator()(Inflater* inflater) const {
    delete inflater;
}

PartReader::PartReader(PartReader&&) noexcept = default;
PartReader& PartReader::operator=(PartReader&&) noexcept = default;
PartReader::~PartReader() = default;

// A result of 0 means the end of the part, so `capacity` must be above zero. The final length and
// checksum test runs only on that last call: a caller that stops earlier has not had the part
// verified.
std::size_t PartReader::read(char* destination, std::size_t capacity) {
    std::size_t got = 0;
    if (inflater_) {
        got = inflate(destination, capacity);
    } else {
        const zip_int64_t read = zip_fread(handle_.get(), destination, capacity);
        if (read < 0)
            throw_damaged(file_,
                          part_text(part_) + " kan niet uitgepakt worden (" + zip_file_strerror(handle_.get()) + ")");
        got = static_cast<std::size_t>(read);
    }
    // Counted before the comparison: with 100 bytes declared and 96 produced, a further 8 make 104
    // and the call throws instead of returning them.
    produced_ += got;
    // The declared size was checked against the limits when the part was
    // opened; a part that inflates beyond it lied about its size.
    if (produced_ > declared_size_)
        throw_refused(file_, part_text(part_) + " pakt uit tot meer dan de " + std::to_string(declared_size_) +
                                 " bytes die het zip-pakket opgeeft (" + std::to_string(compressed_size_) +
                                 " bytes samengeperst)");
    if (got == 0) check_complete();
    return got;
}

#if FICHE_USE_ISAL
// Loops until there is output, because a round may use up input (a block header, say) without
// producing a byte, and read() would take a 0 for the end of the part.
std::size_t PartReader::inflate(char* destination, std::size_t capacity) {
    Inflater& in = *inflater_;
    inflate_state& state = in.state;
    const auto damaged = [this](const std::string& what) {
        throw_damaged(file_, part_text(part_) + " kan niet uitgepakt worden (" + what + ")");
    };
    while (!in.finished && capacity > 0) {
        // Refilled only once the decoder has used up the buffer, since the new bytes overwrite the
        // old ones.
        if (state.avail_in == 0 && in.compressed_left > 0) {
            // Compared in 64 bits, so a large remainder is not cut off where size_t is narrower.
            // With 300000 bytes left, the first request is for 262144.
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(in.input.size(), in.compressed_left));
            const zip_int64_t got = zip_fread(handle_.get(), in.input.data(), want);
            if (got < 0) damaged(zip_file_strerror(handle_.get()));
            if (got == 0) damaged("het zip-pakket houdt op midden in het onderdeel");
            // libzip may deliver less than `want`, so only what arrived is subtracted.
            in.compressed_left -= static_cast<std::uint64_t>(got);
            state.next_in = in.input.data();
            state.avail_in = static_cast<std::uint32_t>(got);
        }
        // Set anew each round, as the caller may pass another buffer on every call.
        state.next_out = reinterpret_cast<std::uint8_t*>(destination);
        // avail_out has 32 bits; a larger capacity is clamped and the caller gets the rest on
        // later calls.
        state.avail_out = static_cast<std::uint32_t>(std::min<std::size_t>(capacity, std::numeric_limits<std::uint32_t>::max()));
        const std::uint32_t offered = state.avail_out;
        if (isal_inflate(&state) < 0) damaged("de samengeperste gegevens zijn ongeldig");
        const std::size_t produced = offered - state.avail_out;
        // Recorded before the return below, so that the call after the last output skips the loop
        // and gives 0.
        in.finished = state.block_state == ISAL_BLOCK_FINISH;
        if (produced > 0) {
            // Runs on from one call to the next over the inflated bytes, starting at 0, which
            // gives the CRC-32 that the zip directory stores.
            in.crc = crc32_gzip_refl(in.crc, reinterpret_cast<const unsigned char*>(destination), produced);
            return produced;
        }
        // Without this test, data that stops before its final block would keep the loop turning
        // with no input and no output.
        if (!in.finished && state.avail_in == 0 && in.compressed_left == 0)
            damaged("de samengeperste gegevens houden te vroeg op");
    }
    return 0;
}

#else
// read() comes here only when inflater_ is set, which open_part does in ISA-L builds alone.
std::size_t PartReader::inflate(char*, std::size_t) {
    throw std::logic_error("PartReader: no inflater in this build");
}
#endif

// An empty part passes: 0 bytes of 0 declared, and the checksum of no bytes is its starting value
// 0.
void PartReader::check_complete() const {
    // The declared size bounds what may come out (read() checks as it goes);
    // a part that ends short of it is damaged, whoever inflates it. libzip
    // checks the CRC-32 of what it inflates itself.
    bool intact = produced_ == declared_size_;
#if FICHE_USE_ISAL
    if (inflater_) intact = intact && inflater_->crc == inflater_->expected_crc;
#endif
    if (!intact) throw_damaged(file_, part_text(part_) + " kan niet uitgepakt worden (de lengte of de controlesom klopt niet)");
}

void XlsxPackage::ArchiveCloser::operator()(zip* archive) const {
    zip_discard(archive);  // read-only: nothing to write back
}

XlsxPackage::XlsxPackage(std::unique_ptr<zip, ArchiveCloser> archive, std::string file)
    : archive_(std::move(archive)), file_(std::move(file)) {}

XlsxPackage::XlsxPackage(XlsxPackage&&) noexcept = default;
XlsxPackage& XlsxPackage::operator=(XlsxPackage&&) noexcept = default;
XlsxPackage::~XlsxPackage() = default;

// Goes by the file's first bytes and the zip directory; no part is inflated here. The signature
// check has to come first, because the reading of libzip's error codes below relies on it.
XlsxPackage XlsxPackage::open(const std::filesystem::path& path) {
    // libzip takes UTF-8 names on every system (on Windows it opens the wide form).
    std::string file = utf8_of(path);
    check_file_signature(path, file);

    int error = 0;
    // Owned from the start, so every throw further down also closes the archive.
    std::unique_ptr<zip, ArchiveCloser> archive(zip_open(file.c_str(), ZIP_RDONLY, &error));
    if (archive == nullptr) {
        switch (error) {
            case ZIP_ER_MEMORY: throw std::bad_alloc();
            // Still possible after the signature check, for instance when the file is removed in
            // between.
            case ZIP_ER_NOENT:
            case ZIP_ER_OPEN: throw_cannot_open(file, "het kan niet gelezen worden (" + zip_error_text(error) + ")");
            case ZIP_ER_NOZIP:
                // It starts like a zip (checked above), so its end is missing.
                throw_damaged_package(file, "de inhoudsopgave aan het einde van het zip-pakket ontbreekt");
            default: throw_damaged_package(file, zip_error_text(error));
        }
    }

    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    // Tested before the loop, which bounds the loop's work and the size of `names`.
    if (entries > reader_limits::max_zip_entries)
        throw_refused(file, "het zip-pakket telt " + std::to_string(entries) + " onderdelen, meer dan " +
                                std::to_string(reader_limits::max_zip_entries));
    std::uint64_t total = 0;
    // Parts are found ignoring letter case, and spreadsheet programs take
    // another of two same-named entries than libzip does: with two, the
    // tool would read data the user never saw.
    std::unordered_map<std::string, std::string> names;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
        // Clamped so that a huge declared size cannot wrap the sum around to a small one. With a
        // limit of 100, an entry of 5000 adds 101, still enough to exceed it.
        if ((stat.valid & ZIP_STAT_SIZE) != 0) total += std::min<std::uint64_t>(stat.size, reader_limits::max_total_declared_bytes + 1);
        if ((stat.valid & ZIP_STAT_NAME) != 0 && stat.name != nullptr) {
            // The key is the lowered name and the value the original, so the message can show both
            // spellings, such as "xl/Styles.xml" and "xl/styles.xml".
            const auto [kept, fresh] = names.emplace(lower_ascii(stat.name), stat.name);
            if (!fresh) throw_duplicate_part(file, kept->second, stat.name);
        }
    }
    if (total > reader_limits::max_total_declared_bytes)
        throw_refused(file, "het zip-pakket pakt uit tot meer dan " + mib(reader_limits::max_total_declared_bytes));

    return XlsxPackage(std::move(archive), std::move(file));
}

// Gives the entry's index, or a negative number when there is none. The copy supplies the
// terminating zero that a string_view does not promise. Since open() refuses names that differ
// only in ASCII case, such a match is not ambiguous.
std::int64_t XlsxPackage::locate(std::string_view part) const {
    const std::string name(part);
    return zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_NOCASE);
}

bool XlsxPackage::contains(std::string_view part) const {
    return locate(part) >= 0;
}

// Reads the directory only and applies no limit; whether the part really inflates to this size
// shows when it is read.
std::uint64_t XlsxPackage::part_size(std::string_view part) const {
    const std::int64_t index = locate(part);
    if (index < 0) throw_damaged(file_, part_text(part) + " ontbreekt");
    zip_stat_t stat;
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
        throw_damaged_package(file_, part_text(part) + " heeft geen leesbare grootte");
    return stat.size;
}

// All limits are tested on the declared sizes before a byte is inflated, and the reader then
// refuses output beyond the declared size.
PartReader XlsxPackage::open_part(std::string_view part, PartKind kind) const {
    const std::int64_t index = locate(part);
    if (index < 0) throw_damaged(file_, part_text(part) + " ontbreekt");

    zip_stat_t stat;
    // libzip flags which fields it filled in, so the flags are tested before either size is used.
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
        throw_damaged_package(file_, part_text(part) + " heeft geen leesbare grootte");

    const std::uint64_t limit = limit_of(kind);
    if (stat.size > limit)
        throw_refused(file_, part_text(part) + " is uitgepakt " + mib(stat.size) + " groot, meer dan " + mib(limit));
    // Whole-number division, with a compressed size of 0 counted as 1. For a ratio limit of 100,
    // 1009 bytes from 10 give 100 and pass, 1010 give 101 and are refused; parts not above the
    // threshold skip this test.
    if (stat.size > reader_limits::ratio_checked_from_bytes &&
        stat.size / std::max<std::uint64_t>(stat.comp_size, 1) > reader_limits::max_compression_ratio)
        throw_refused(file_, part_text(part) + " is meer dan " + std::to_string(reader_limits::max_compression_ratio) +
                                 " keer samengeperst (" + std::to_string(stat.comp_size) + " bytes tot " +
                                 std::to_string(stat.size) + " bytes), zoals een zip-bom");

#if FICHE_USE_ISAL
    constexpr zip_uint64_t needed = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    // Stored, encrypted or otherwise compressed parts, and those lacking one of these fields, go
    // through libzip.
    const bool inflate_here = (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_DEFLATE &&
                              stat.encryption_method == ZIP_EM_NONE;
#else
    const bool inflate_here = false;
#endif
    // ZIP_FL_COMPRESSED yields the bytes as stored, so it has to go together with the inflater set
    // below; otherwise read() would pass compressed data on as content.
    std::unique_ptr<zip_file, PartReader::FileCloser> handle(zip_fopen_index(
        archive_.get(), static_cast<zip_uint64_t>(index), inflate_here ? ZIP_FL_COMPRESSED : 0));
    if (handle == nullptr) {
        const int code = zip_error_code_zip(zip_get_error(archive_.get()));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            throw_damaged(file_, part_text(part) + " is versleuteld");
        throw_damaged(file_, part_text(part) + " kan niet gelezen worden (" + zip_strerror(archive_.get()) + ")");
    }
    PartReader reader(std::move(handle), file_, std::string(part), stat.size, stat.comp_size);
#if FICHE_USE_ISAL
    if (inflate_here) {
        reader.inflater_.reset(new PartReader::Inflater);
        // Comes before the other fields are set, because it resets the state.
        isal_inflate_init(&reader.inflater_->state);
        reader.inflater_->state.crc_flag = ISAL_DEFLATE;  // raw deflate, the CRC is kept here
        reader.inflater_->compressed_left = stat.comp_size;
        reader.inflater_->expected_crc = stat.crc;
    }
#endif
    return reader;
}

// Reads up to the closing 0, so the bytes returned have passed the length and checksum test.
std::string XlsxPackage::read_part(std::string_view part, PartKind kind) const {
    PartReader reader = open_part(part, kind);
    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t old_size = bytes.size();
        // Grown before data() is taken, since growing may move the buffer, then trimmed to what
        // arrived.
        bytes.resize(old_size + chunk);
        const std::size_t got = reader.read(bytes.data() + old_size, chunk);
        bytes.resize(old_size + got);
        if (got == 0) return bytes;
    }
}

}  // namespace fiche
