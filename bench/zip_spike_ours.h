#pragma once
// The print-merge workbook written the tool's way, from the same pieces the
// libzip variant gets: the ZipWriter into an AtomicFile, every template entry
// copied as its stored bytes (copy_stored_entry), the sheet as its three
// deflate segments behind one local header that already holds the CRC and
// sizes.

#include <filesystem>

#include "bench/zip_spike_libzip.h"
#include "bench/zip_spike_sheet.h"

namespace zip_spike {

// A fault counts the bytes written to the file: past `at_byte` the write
// fails (throws) or the process kills itself. Throws OutputError or
// std::runtime_error.
void write_with_zip_writer(const TemplatePackage& package, const SheetEntry& sheet,
                           const std::filesystem::path& target, const SheetFault& fault = {});

}  // namespace zip_spike
