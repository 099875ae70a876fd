#pragma once
// The entries of a package as stored, to be copied into a new package as
// their compressed bytes: whatever a copy does not change stays bit for bit
// what the original had.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/zip_writer.h"

struct zip;

namespace fiche {

struct StoredEntry {
    std::uint64_t index = 0;  // in the archive
    std::string name;
    std::uint16_t method = 8;  // stored (0) or deflated (8)
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressed_size = 0;
    std::int64_t mtime = 0;
};

// Why the entries cannot be copied, in Dutch ("onderdeel x is versleuteld").
class StoredEntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every entry of `archive` in the package's order. Throws StoredEntryError
// for an empty or damaged listing, a name a copy cannot write again, two
// names equal but for letter case (a program would show the other one), an
// encrypted entry or a compression other than stored or deflated.
std::vector<StoredEntry> list_stored_entries(zip* archive);

// Writes `entry` of `archive` into `zip` unchanged. A read that fails throws
// OutputError naming `target`, its reason starting with `source_label`
// ("sjabloon lezen: ...").
void copy_stored_entry(zip* archive, const StoredEntry& entry, ZipWriter& zip, const std::filesystem::path& target,
                       std::string_view source_label);

}  // namespace fiche
