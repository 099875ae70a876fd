#pragma once
// The user's workbook as a list of zip entries that can be copied into a
// new package as their stored compressed bytes, and read as parts within the
// reader's limits.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xlsx/stored_entries.h"
#include "xlsx/zip_writer.h"
#include "xlsx/xlsx_package.h"

struct zip;

namespace fiche {

class SourcePackage {
public:
    // Throws InputError naming the file when it is no usable package.
    explicit SourcePackage(const std::filesystem::path& path);
    ~SourcePackage();
    SourcePackage(const SourcePackage&) = delete;
    SourcePackage& operator=(const SourcePackage&) = delete;

    const std::vector<StoredEntry>& entries() const { return entries_; }
    const XlsxPackage& parts() const { return parts_; }

    // Writes `entry` unchanged into `zip`; throws OutputError naming `target`.
    void copy_entry(const StoredEntry& entry, ZipWriter& zip, const std::filesystem::path& target) const;

private:
    struct ArchiveCloser {
        void operator()(zip* archive) const;
    };
    XlsxPackage parts_;
    std::unique_ptr<zip, ArchiveCloser> archive_;
    std::vector<StoredEntry> entries_;
};

}  // namespace fiche
