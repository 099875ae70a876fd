#pragma once
// The user's workbook as a list of zip entries that can be copied into a
// new package as their stored compressed bytes, and read as parts within the
// reader's limits.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xlsx/zip_writer.h"
#include "xlsx/xlsx_package.h"

struct zip;

namespace fiche {

struct SourceEntry {
    std::uint64_t index = 0;
    std::string name;
    std::uint16_t method = 8;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;
    std::int64_t mtime = 0;
};

class SourcePackage {
public:
    // Throws InputError naming the file when it is no usable package.
    explicit SourcePackage(const std::filesystem::path& path);
    ~SourcePackage();
    SourcePackage(const SourcePackage&) = delete;
    SourcePackage& operator=(const SourcePackage&) = delete;

    const std::vector<SourceEntry>& entries() const { return entries_; }
    const XlsxPackage& parts() const { return parts_; }

    // Writes `entry` unchanged into `zip`; throws OutputError naming `target`.
    void copy_entry(const SourceEntry& entry, ZipWriter& zip, const std::filesystem::path& target) const;

private:
    struct ArchiveCloser {
        void operator()(zip* archive) const;
    };
    XlsxPackage parts_;
    std::unique_ptr<zip, ArchiveCloser> archive_;
    std::vector<SourceEntry> entries_;
};

}  // namespace fiche
