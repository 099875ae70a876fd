/*
 * Builds a zip package through libzip from sources whose bytes are already in their final form.
 * write_with_libzip opens an archive over one of two outputs and adds the package's entries in
 * order; the copying happens in zip_close, which pulls the sheet through sheet_source and, for the
 * seekable output, pushes the result through output_source. Both callbacks get their state object
 * through userdata. C++ exceptions stop at the callbacks and become libzip errors, which surface
 * as a failed libzip call and are thrown again as std::runtime_error.
 */
#include "bench/zip_spike_libzip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/zip_spike_seekable_file.h"

namespace zip_spike {
namespace {

// The first sheet: deflated bytes that libzip must take as they are.
// zip_close asks for 8 KiB at a time; the rows are read from their file in
// pieces of 1 MiB, as the own writer reads them, so that the comparison is
// of the zip writing alone.
struct SheetSource {
    static constexpr std::size_t read_ahead = std::size_t{1} << 20;

    explicit SheetSource(const SheetEntry& sheet_entry, const SheetFault& sheet_fault)
        : entry(sheet_entry), reader(sheet_entry), fault(sheet_fault), buffer(read_ahead) {
        zip_error_init(&error);
    }
    ~SheetSource() { zip_error_fini(&error); }

    // All three counters go back to zero, so the sheet can be read again from its start. Equal
    // filled and taken make the next read refill the buffer, and a fault's at_byte counts from the
    // latest open.
    void open() {
        reader.rewind();
        position = filled = taken = 0;
    }
    // Refills at most once per call, so a call may return less than capacity where the buffer
    // ends. A full 1 MiB buffer serves 128 requests of 8 KiB. When the reader has nothing left,
    // filled becomes 0 and the result is 0, which libzip takes as the end of the data.
    std::size_t read(char* destination, std::size_t capacity) {
        if (taken == filled) {
            filled = reader.read(buffer.data(), buffer.size());
            taken = 0;
        }
        const std::size_t n = std::min(capacity, filled - taken);
        std::memcpy(destination, buffer.data() + taken, n);
        taken += n;
        position += n;
        return n;
    }

    // Held by reference, so the SheetEntry must outlive this object.
    const SheetEntry& entry;
    SheetEntryReader reader;
    SheetFault fault;
    std::vector<char> buffer;
    std::size_t filled = 0;
    std::size_t taken = 0;
    std::uint64_t position = 0;  // bytes handed to libzip
    zip_error_t error;
};

// A result of -1 means failure; libzip then asks for the details with ZIP_SOURCE_ERROR, so error
// has to be set before each such return.
zip_int64_t sheet_source(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    SheetSource& source = *static_cast<SheetSource*>(userdata);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // The -1 ends the variable argument list. No seek command is offered, so libzip reads
            // the sheet from front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
            if (st == nullptr) return -1;
            zip_stat_init(st);
            // libzip looks only at fields flagged here; a value set below without its flag would
            // be ignored.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME |
                        ZIP_STAT_ENCRYPTION_METHOD;
            st->size = source.entry.size;
            st->comp_size = source.entry.compressed_size();
            st->crc = source.entry.crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->mtime = static_cast<time_t>(source.entry.mtime);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN: source.open(); return 0;
        case ZIP_SOURCE_READ:
            // Tested before reading, against the bytes already handed out. With at_byte 10000 and
            // full 8 KiB reads, the calls at positions 0 and 8192 succeed and the one at 16384
            // meets the fault. An at_byte of 0 hits the first read.
            if (source.position >= source.fault.at_byte) {
                if (source.fault.kind == SheetFault::Kind::kill) std::raise(SIGKILL);
                if (source.fault.kind == SheetFault::Kind::read_error) {
                    zip_error_set(&source.error, ZIP_ER_READ, EIO);
                    return -1;
                }
            }
            // An exception must not unwind through libzip's C frames, so it is turned into an
            // error result here.
            try {
                return static_cast<zip_int64_t>(source.read(static_cast<char*>(data), length));
            } catch (const std::exception&) {
                zip_error_set(&source.error, ZIP_ER_READ, EIO);
                return -1;
            }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_FREE: return 0;  // the state belongs to write_with_libzip
        default: zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// The package being written, into a SeekableAtomicFile. libzip asks for the
// stat of what is there first; "no such file" makes it start an empty
// archive without reading anything, and the target is replaced at commit.
struct OutputSource {
    explicit OutputSource(std::filesystem::path target_path) : target(std::move(target_path)) {
        zip_error_init(&error);
    }
    ~OutputSource() { zip_error_fini(&error); }
    std::filesystem::path target;
    // Holds a value only from BEGIN_WRITE until a commit or rollback. The write, seek and tell
    // commands dereference it without a check and so depend on that order.
    std::optional<SeekableAtomicFile> file;
    zip_error_t error;
};

zip_int64_t output_source(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    OutputSource& output = *static_cast<OutputSource*>(userdata);
    try {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                    ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                    ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                    ZIP_SOURCE_REMOVE, -1);
            case ZIP_SOURCE_STAT: zip_error_set(&output.error, ZIP_ER_READ, ENOENT); return -1;
            case ZIP_SOURCE_BEGIN_WRITE: output.file.emplace(output.target); return 0;
            case ZIP_SOURCE_WRITE:
                output.file->write(std::string_view(static_cast<const char*>(data), length));
                // write either takes all the bytes or throws, so a partial count is never
                // reported.
                return static_cast<zip_int64_t>(length);
            case ZIP_SOURCE_SEEK_WRITE: {
                // Turns the offset and origin that libzip passes in data into an absolute
                // position. At position 500 of 800 bytes, an offset of -100 from the current
                // position gives 400. A result outside 0 to size comes back negative with the
                // error set.
                const zip_int64_t at = zip_source_seek_compute_offset(
                    output.file->tell(), output.file->size(), data, length, &output.error);
                if (at < 0) return -1;
                output.file->seek(static_cast<std::uint64_t>(at));
                return 0;
            }
            case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(output.file->tell());
            case ZIP_SOURCE_COMMIT_WRITE:
                // If commit throws, reset is skipped and the file stays in place for a rollback or
                // the destructor to drop.
                output.file->commit();
                output.file.reset();
                return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE: output.file.reset(); return 0;
            case ZIP_SOURCE_REMOVE: std::filesystem::remove(output.target); return 0;
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&output.error, data, length);
            case ZIP_SOURCE_FREE: return 0;  // the state belongs to write_with_libzip
            default: zip_error_set(&output.error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    } catch (const std::exception&) {
        // The code tells a failure to create the temporary file apart from a failure in any later
        // step.
        zip_error_set(&output.error, command == ZIP_SOURCE_BEGIN_WRITE ? ZIP_ER_TMPOPEN : ZIP_ER_WRITE, errno);
        return -1;
    }
}

// Drops an archive without writing it. This also frees its sources, which calls back into the
// state objects, so they must still exist then.
struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
    // The text is copied before the throw because the error belongs to the archive, which is
    // destroyed while the stack unwinds.
    const std::string message = what + ": " + zip_error_strerror(error);
    throw std::runtime_error(message);
}

std::unique_ptr<zip_t, Discard> open_output(const std::filesystem::path& target, LibzipOutput kind,
                                            OutputSource& output) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = nullptr;
    if (kind == LibzipOutput::own_temporary_file) {
        int code = 0;
        archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // zip_open reports a bare code, while the other branch fills a zip_error_t; wrapping the
        // code lets both share the message below.
        if (archive == nullptr) zip_error_init_with_code(&error, code);
    } else {
        zip_source_t* source = zip_source_function_create(output_source, &output, &error);
        if (source != nullptr) {
            archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
            // An opened archive owns its source. After a failed open it still belongs to the
            // caller and must be freed here.
            if (archive == nullptr) zip_source_free(source);
        }
    }
    if (archive == nullptr) {
        // The string from zip_error_strerror belongs to error, so it is copied before
        // zip_error_fini releases it.
        const std::string message = std::string("zip_open: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(message);
    }
    zip_error_fini(&error);
    return std::unique_ptr<zip_t, Discard>(archive);
}

}  // namespace

void write_with_libzip(const TemplatePackage& package, const SheetEntry& sheet, const std::filesystem::path& target,
                       LibzipOutput output, const SheetFault& fault) {
    // Both states outlive the archive, which calls back into them until it is
    // closed or discarded.
    OutputSource output_state(target);
    SheetSource sheet_state(sheet, fault);
    auto archive = open_output(target, output, output_state);
    for (const fiche::StoredEntry& entry : package.entries) {
        zip_source_t* source = entry.index == package.sheet_index
                                   ? zip_source_function(archive.get(), sheet_source, &sheet_state)
                                   : zip_source_zip(archive.get(), package.archive, entry.index, 0, 0, -1);
        if (source == nullptr) fail("source for " + entry.name, zip_get_error(archive.get()));
        const zip_int64_t added = zip_file_add(archive.get(), entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // Only a successful add passes the source to the archive; after a failed one it would
            // leak without this call.
            zip_source_free(source);
            fail("zip_file_add " + entry.name, zip_get_error(archive.get()));
        }
        // Left at the default, a stored entry would be deflated by zip_close.
        if (entry.method == ZIP_CM_STORE &&
            zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(added), ZIP_CM_STORE, 0) != 0) {
            fail("zip_set_file_compression " + entry.name, zip_get_error(archive.get()));
        }
    }
    // On failure the archive is still allocated, and the unique_ptr discards it as the exception
    // leaves. On success it is already gone, so without the release below it would be freed twice.
    if (zip_close(archive.get()) != 0) fail("zip_close", zip_get_error(archive.get()));
    (void)archive.release();  // zip_close freed it
}

}  // namespace zip_spike
