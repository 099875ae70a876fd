#pragma once
// Reads a written package back with libzip and holds it against what went
// in: the same entries in the same order; every entry but the first sheet
// with the template's compressed bytes, CRC and sizes; the sheet with the
// expected CRC and size, inflating to exactly that (libzip checks the CRC).

#include <cstdint>
#include <filesystem>

#include "bench/zip_spike_libzip.h"
#include "bench/zip_spike_sheet.h"

namespace zip_spike {

struct PackageCheck {
    std::uint64_t file_size = 0;
    std::uint64_t sheet_compressed_size = 0;
    // The sheet's compressed bytes are exactly the three segments handed over.
    bool sheet_bytes_are_segments = false;
};

// Throws std::runtime_error naming the first difference.
PackageCheck check_package(const std::filesystem::path& path, const TemplatePackage& package,
                           const SheetEntry& expected_sheet);

}  // namespace zip_spike
