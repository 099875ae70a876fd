#pragma once
// The print-merge workbook written with libzip 1.7.3: every template entry
// added as zip_source_zip(..., 0, -1), which hands libzip the stored
// compressed bytes with their CRC and sizes, and the first sheet as a
// function source whose stat reports deflated data (ZIP_STAT_COMP_METHOD,
// ZIP_STAT_CRC, ZIP_STAT_SIZE, ZIP_STAT_COMP_SIZE): zip_close then copies
// both without inflating or deflating anything.

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "bench/zip_spike_sheet.h"
#include "xlsx/stored_entries.h"

namespace zip_spike {

struct TemplatePackage {
    zip_t* archive = nullptr;  // open for reading while packages are written from it
    std::vector<fiche::StoredEntry> entries;
    zip_uint64_t sheet_index = 0;
};

enum class LibzipOutput {
    // zip_open(target): libzip's own "<target>.XXXXXX" beside the target,
    // renamed over it by zip_close.
    own_temporary_file,
    // zip_open_from_source() over a writable function source that writes
    // into a SeekableAtomicFile.
    seekable_atomic_file,
};

// A fault in the sheet source, for the failure checks: once `at_byte` bytes
// of the sheet were read, the read fails or the process kills itself.
struct SheetFault {
    enum class Kind { none, read_error, kill };
    Kind kind = Kind::none;
    std::uint64_t at_byte = std::numeric_limits<std::uint64_t>::max();
};

// Throws std::runtime_error with libzip's message.
void write_with_libzip(const TemplatePackage& package, const SheetEntry& sheet, const std::filesystem::path& target,
                       LibzipOutput output, const SheetFault& fault = {});

}  // namespace zip_spike
