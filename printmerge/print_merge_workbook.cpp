#include "printmerge/print_merge_workbook.h"

// How the copy is made. The template package is read into memory whole (it
// is small) and checked at open: every entry must decompress with the right
// CRC, and the first sheet and the styles part are located through the
// relationships (_rels/.rels -> workbook -> its rels -> first <sheet>), not
// by their usual names.
//
// Rows are turned into sheet XML the moment they are appended and fed into a
// raw deflate stream, which runs on a worker thread (the second core) in
// pieces of pending_rows_flush bytes; only the compressed bytes are kept (in memory, or in an
// anonymous temporary file past SpillBuffer's limit). At save time the first
// sheet's entry is written as three deflate segments joined byte for byte:
// the template's text up to </sheetData> (with <dimension> updated), the
// rows, and the rest of the template's text. The CRC of the whole is joined
// from the CRCs of the three. Every other entry is copied as its compressed
// bytes, so it stays bit for bit the template's. A sheet without a
// <dimension> element (it is optional) is left without one.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <zip.h>

#include "platform/atomic_file.h"
#include "xlsx/background_deflate.h"
#include "platform/output_error.h"
#include "platform/paths.h"
#include "xlsx/package_xml_scan.h"
#include "xlsx/part_splice.h"
#include "xlsx/stored_entries.h"
#include "xlsx/relationships.h"
#include "xlsx/sheet_limits.h"
#include "xlsx/raw_deflate.h"
#include "printmerge/sheet_rows_xml.h"
#include "xlsx/spill_buffer.h"
#include "xlsx/zip_writer.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

// A print-merge template is a small workbook: these caps only stop a hostile
// or broken file from taking the memory of the run.
constexpr std::uint64_t max_template_file = std::uint64_t{256} << 20;
constexpr std::uint64_t max_xml_part = std::uint64_t{64} << 20;
constexpr std::uint64_t max_entry = std::uint64_t{256} << 20;
constexpr std::uint64_t max_total_uncompressed = std::uint64_t{1} << 30;

// Row XML is collected up to this size before it goes to the deflate stream,
// so that zlib works on large pieces instead of one call per row.
constexpr std::size_t pending_rows_flush = std::size_t{256} << 10;

// The appended rows are the bulk of the print-merge file (about 1 KB of XML
// per line). Measured on 100,000 rows (104 MB of XML): level 1 deflates in
// 1.4 s to 12.5 MB, level 3 in 1.8 s to 11.2 MB, level 6 in 3.2 s to 9.7 MB.
// The few extra megabytes cost nothing; the time is the largest single
// cost of a large conversion, so the fastest level wins.
constexpr int print_rows_deflate_level = 1;

// The built-in number format "m/d/yyyy" (shown in the user's date format).
constexpr int builtin_date_format = 14;

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string compress_whole(std::string_view text, std::uint32_t& crc) {
    std::string out;
    RawDeflate deflate([&out](std::string_view block) { out.append(block); });
    deflate.write(text);
    deflate.finish();
    crc = deflate.crc32();
    return out;
}

}  // namespace

struct PrintMergeWorkbook::Impl {
    std::filesystem::path template_path;
    std::string package;  // the template file; libzip reads from it
    std::unique_ptr<zip_t, ArchiveCloser> archive;
    std::vector<StoredEntry> entries;

    zip_uint64_t sheet_index = 0;
    std::string sheet_xml;
    SheetFacts sheet;

    std::optional<zip_uint64_t> styles_index;
    std::string styles_xml;
    StylesFacts styles;

    SheetRowStyle row_style;

    SpillBuffer compressed_rows;
    // Declared after compressed_rows, which its worker fills: it stops first.
    BackgroundDeflate rows_deflate{[this](std::string_view block) { compressed_rows.append(block); },
                                   print_rows_deflate_level};
    std::string pending_rows;
    std::int64_t appended = 0;
    bool date_written = false;

    [[noreturn]] void refuse(const std::string& reason) const {
        throw InputError("Het sjabloon " + utf8_of(template_path) + " is geen bruikbaar xlsx-bestand: " + reason +
                         ". Vervang het door een goed sjabloon.");
    }

    std::string zip_message() const { return zip_strerror(archive.get()); }

    std::optional<zip_uint64_t> locate(const std::string& part) const {
        const zip_int64_t index = zip_name_locate(archive.get(), part.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return std::nullopt;
        return static_cast<zip_uint64_t>(index);
    }

    const StoredEntry& entry_at(zip_uint64_t index) const {
        for (const auto& e : entries)
            if (e.index == index) return e;
        throw std::logic_error("PrintMergeWorkbook: unknown entry index");
    }

    // Reads an entry whole, decompressed; libzip checks its CRC at the end.
    std::string read_entry(zip_uint64_t index, std::uint64_t cap) const {
        const StoredEntry& e = entry_at(index);
        if (e.size > cap) refuse("onderdeel " + e.name + " is te groot");
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), index, 0));
        if (!file) refuse("onderdeel " + e.name + " kan niet gelezen worden (" + zip_message() + ")");
        std::string data(static_cast<std::size_t>(e.size), '\0');
        std::uint64_t done = 0;
        while (done < e.size) {
            const zip_int64_t got = zip_fread(file.get(), data.data() + done, e.size - done);
            if (got <= 0) refuse("onderdeel " + e.name + " is beschadigd (" + zip_file_strerror(file.get()) + ")");
            done += static_cast<std::uint64_t>(got);
        }
        // Reading on to the end is what makes libzip compare the CRC.
        char probe = 0;
        if (zip_fread(file.get(), &probe, 1) != 0) refuse("onderdeel " + e.name + " is beschadigd");
        return data;
    }

    std::string read_part(const std::string& part) const {
        const auto index = locate(part);
        if (!index) refuse("onderdeel " + part + " ontbreekt");
        return read_entry(*index, max_xml_part);
    }

    // Decompresses every entry once, so that a damaged template is refused
    // now and not copied into the output.
    void verify_entries() const {
        std::uint64_t total = 0;
        std::vector<char> buffer(std::size_t{1} << 16);
        for (const auto& e : entries) {
            if (e.size > max_entry) refuse("onderdeel " + e.name + " is te groot");
            total += e.size;
            if (total > max_total_uncompressed) refuse("het pakket is te groot");
            std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), e.index, 0));
            if (!file) refuse("onderdeel " + e.name + " kan niet gelezen worden (" + zip_message() + ")");
            std::uint64_t done = 0;
            for (;;) {
                const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
                if (got < 0) refuse("onderdeel " + e.name + " is beschadigd (" + zip_file_strerror(file.get()) + ")");
                if (got == 0) break;
                done += static_cast<std::uint64_t>(got);
            }
            if (done != e.size) refuse("onderdeel " + e.name + " is beschadigd");
        }
    }

    void list_entries() {
        try {
            entries = list_stored_entries(archive.get());
        } catch (const StoredEntryError& e) {
            refuse(e.what());
        }
    }

    void locate_parts() {
        // Without it no spreadsheet program opens the copy.
        if (!locate("[Content_Types].xml")) refuse("onderdeel [Content_Types].xml ontbreekt");
        const auto root_rels = scan_relationships(read_part(relationships_part_of("")));
        const Relationship* office = find_relationship(root_rels, "officeDocument");
        if (office == nullptr) refuse("de verwijzing naar de werkmap ontbreekt in _rels/.rels");
        const std::string workbook_part = resolve_relationship_target("", office->target);
        const WorkbookFacts workbook = scan_workbook(read_part(workbook_part));
        const auto workbook_rels = scan_relationships(read_part(relationships_part_of(workbook_part)));

        const Relationship* first = find_relationship_by_id(workbook_rels, workbook.first_sheet_rel_id);
        if (first == nullptr) refuse("het eerste blad heeft geen onderdeel in de werkmap");
        const std::string sheet_part = resolve_relationship_target(workbook_part, first->target);
        const auto sheet_at = locate(sheet_part);
        if (!sheet_at) refuse("onderdeel " + sheet_part + " ontbreekt");
        sheet_index = *sheet_at;
        sheet_xml = read_entry(sheet_index, max_xml_part);
        sheet = scan_sheet(sheet_xml);

        row_style.prefix = sheet.prefix;
        row_style.date1904 = workbook.date1904;

        // Without a styles part (or one without cellXfs) a date is written as
        // its serial number: adding a styles part would mean changing the
        // content types and relationships too, for a case no spreadsheet
        // program produces.
        if (const Relationship* styles_rel = find_relationship(workbook_rels, "styles")) {
            const std::string styles_part = resolve_relationship_target(workbook_part, styles_rel->target);
            if (const auto at = locate(styles_part)) {
                styles_index = *at;
                styles_xml = read_entry(*at, max_xml_part);
                styles = scan_styles(styles_xml);
                if (styles.cell_xfs) row_style.date_style = styles.cell_xf_count;
            }
        }
    }
};

PrintMergeWorkbook::PrintMergeWorkbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrintMergeWorkbook::PrintMergeWorkbook(PrintMergeWorkbook&&) noexcept = default;
PrintMergeWorkbook& PrintMergeWorkbook::operator=(PrintMergeWorkbook&&) noexcept = default;
PrintMergeWorkbook::~PrintMergeWorkbook() = default;

PrintMergeWorkbook PrintMergeWorkbook::open_template(const std::filesystem::path& template_path) {
    auto impl = std::make_unique<Impl>();
    impl->template_path = template_path;

    std::ifstream in(template_path, std::ios::binary | std::ios::ate);
    if (!in) {
        const int err = errno;
        std::error_code ignored;
        if (!std::filesystem::exists(template_path, ignored)) {
            throw InputError("Het sjabloon " + utf8_of(template_path) + " bestaat niet.");
        }
        throw InputError("Het sjabloon " + utf8_of(template_path) + " kan niet gelezen worden: " +
                         std::strerror(err) + ".");
    }
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<std::uint64_t>(length) > max_template_file) {
        impl->refuse("het bestand is groter dan 256 MiB");
    }
    impl->package.resize(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(impl->package.data(), length)) {
        throw InputError("Het sjabloon " + utf8_of(template_path) + " kan niet gelezen worden.");
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(impl->package.data(), impl->package.size(), 0, &error);
    if (source == nullptr) throw std::bad_alloc();
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        const bool not_zip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        impl->refuse(not_zip ? std::string("het is geen zip-pakket zoals een .xlsx-werkmap")
                             : "het zip-pakket is beschadigd (" + detail + ")");
    }
    zip_error_fini(&error);
    impl->archive.reset(archive);

    impl->list_entries();
    impl->verify_entries();
    try {
        impl->locate_parts();
    } catch (const PackageXmlError& e) {
        impl->refuse(e.what());
    }
    return PrintMergeWorkbook(std::move(impl));
}

void PrintMergeWorkbook::append_row(const Lijn& lijn) {
    Impl& m = *impl_;
    const std::int64_t row = m.sheet.last_row + m.appended + 1;
    if (append_row_xml(m.pending_rows, row, lijn, m.row_style)) m.date_written = true;
    ++m.appended;
    if (m.pending_rows.size() >= pending_rows_flush) m.rows_deflate.write(m.pending_rows);
}

std::int64_t PrintMergeWorkbook::appended_rows() const { return impl_->appended; }

void PrintMergeWorkbook::check_can_save(const std::filesystem::path& target) const {
    const Impl& m = *impl_;
    if (m.sheet.last_row + m.appended > sheet_limits::max_row) {
        throw OutputError(target, "het sjabloon " + utf8_of(m.template_path) + " heeft al " +
                                      std::to_string(m.sheet.last_row) + " rijen; met " + std::to_string(m.appended) +
                                      " lijnen erbij zou het blad meer dan de " + std::to_string(sheet_limits::max_row) +
                                      " rijen hebben die een werkblad kan hebben");
    }
}

void PrintMergeWorkbook::save(const std::filesystem::path& target) { prepare(target)->commit(); }

std::unique_ptr<AtomicFile> PrintMergeWorkbook::prepare(const std::filesystem::path& target) {
    Impl& m = *impl_;
    check_can_save(target);

    // The rows segment ends on a byte boundary and stays open, so a later
    // append and save can still go on from here.
    m.rows_deflate.write(m.pending_rows);
    RawDeflate& rows_deflate = m.rows_deflate.drained();
    rows_deflate.sync_flush();
    if (m.compressed_rows.failure()) throw OutputError(target, *m.compressed_rows.failure());

    const SheetAroundRows around = split_sheet_for_rows(m.sheet_xml, m.sheet, m.appended, print_row_slots);
    const std::string& head_text = around.head;
    const std::string& tail_text = around.tail;
    std::string head;
    RawDeflate head_deflate([&head](std::string_view block) { head.append(block); });
    head_deflate.write(head_text);
    head_deflate.sync_flush();
    std::uint32_t tail_crc = 0;
    const std::string tail = compress_whole(tail_text, tail_crc);

    const std::uint64_t rows_size = rows_deflate.uncompressed_size();
    std::uint32_t sheet_crc = crc32_join(head_deflate.crc32(), rows_deflate.crc32(), rows_size);
    sheet_crc = crc32_join(sheet_crc, tail_crc, tail_text.size());

    const bool restyle = m.date_written && m.styles_index && m.styles.cell_xfs;
    std::string styles_text;
    std::string styles_compressed;
    std::uint32_t styles_crc = 0;
    if (restyle) {
        styles_text = styles_with_number_format_style(m.styles_xml, m.styles, builtin_date_format);
        styles_compressed = compress_whole(styles_text, styles_crc);
    }

    auto prepared = std::make_unique<AtomicFile>(target);
    AtomicFile& file = *prepared;
    ZipWriter zip([&file](std::string_view bytes) { file.write(bytes); });
    for (const StoredEntry& e : m.entries) {
        if (e.index == m.sheet_index) {
            ZipEntryHeader h;
            h.name = e.name;
            h.method = 8;
            h.crc32 = sheet_crc;
            h.uncompressed_size = head_text.size() + rows_size + tail_text.size();
            h.compressed_size = head.size() + m.compressed_rows.size() + tail.size();
            to_dos_time(e.mtime, h.dos_time, h.dos_date);
            zip.begin_entry(h);
            zip.write_data(head);
            try {
                m.compressed_rows.for_each_chunk([&zip](std::string_view chunk) { zip.write_data(chunk); });
            } catch (const OutputError&) {
                throw;
            } catch (const std::runtime_error& failure) {
                throw OutputError(target, failure.what());
            }
            zip.write_data(tail);
            zip.end_entry();
        } else if (restyle && e.index == *m.styles_index) {
            ZipEntryHeader h;
            h.name = e.name;
            h.method = 8;
            h.crc32 = styles_crc;
            h.uncompressed_size = styles_text.size();
            h.compressed_size = styles_compressed.size();
            to_dos_time(e.mtime, h.dos_time, h.dos_date);
            zip.begin_entry(h);
            zip.write_data(styles_compressed);
            zip.end_entry();
        } else {
            copy_stored_entry(m.archive.get(), e, zip, target, "sjabloon lezen");
        }
    }
    zip.finish();
    file.finish_writing();
    return prepared;
}

}  // namespace fiche
