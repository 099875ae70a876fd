/*
 * Lists the entries of an open zip archive through libzip and copies them one by one into a
 * ZipWriter without inflating them. The listing is also the gate: it throws on the first entry
 * that a copy could not carry over, before anything is written. The copy then relies on the sizes,
 * checksum and method recorded there, and finds the entry by its index, so both calls need the
 * same archive.
 */
#include "xlsx/stored_entries.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/output_error.h"

namespace fiche {
namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Folds only A to Z; bytes of non-ASCII letters stay as they are, so names differing in the case
// of such a letter count as different.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::vector<StoredEntry> list_stored_entries(zip* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0) throw StoredEntryError("het zip-pakket is leeg");
    std::vector<StoredEntry> entries;
    std::unordered_map<std::string, std::string> names;
    constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                    ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks in st.valid which fields it filled in; an entry lacking one of the needed
        // fields is refused, since the copied header is built from them.
        if (zip_stat_index(archive, i, 0, &st) != 0 || (st.valid & needed) != needed) {
            throw StoredEntryError("het zip-pakket is beschadigd (" + std::string(zip_strerror(archive)) + ")");
        }
        StoredEntry entry;
        entry.index = i;
        entry.name = st.name;
        // The copy writes every entry under its name again; a zip name
        // field holds 1 to 65,535 bytes (one of NUL bytes reads as empty).
        if (entry.name.empty() || entry.name.size() > 0xFFFF) {
            throw StoredEntryError("het zip-pakket bevat een onderdeel zonder geldige naam");
        }
        // emplace leaves the first spelling in place, so kept->second can tell an exact repeat
        // from a case variant: "xl/Styles.xml" after "xl/styles.xml" gets the second message.
        if (const auto [kept, fresh] = names.emplace(lower_ascii(entry.name), entry.name); !fresh) {
            throw StoredEntryError(kept->second == entry.name
                                       ? "het onderdeel " + entry.name + " staat twee keer in het zip-pakket"
                                       : "de onderdelen " + kept->second + " en " + entry.name +
                                             " zijn op hoofdletters na gelijk");
        }
        if (st.encryption_method != ZIP_EM_NONE) throw StoredEntryError("onderdeel " + entry.name + " is versleuteld");
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            throw StoredEntryError("onderdeel " + entry.name + " gebruikt een onbekende compressiemethode");
        }
        entry.method = static_cast<std::uint16_t>(st.comp_method);
        entry.crc = st.crc;
        entry.size = st.size;
        entry.compressed_size = st.comp_size;
        // The time is not among the needed fields: an entry without one is accepted and gets 0.
        entry.mtime = (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) : 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void copy_stored_entry(zip* archive, const StoredEntry& entry, ZipWriter& zip, const std::filesystem::path& target,
                       std::string_view source_label) {
    ZipEntryHeader header;
    header.name = entry.name;
    header.method = entry.method;
    header.crc32 = entry.crc;
    header.compressed_size = entry.compressed_size;
    header.uncompressed_size = entry.size;
    to_dos_time(entry.mtime, header.dos_time, header.dos_date);
    const auto failed = [&](const char* reason) {
        return OutputError(target, std::string(source_label) + ": " + reason);
    };
    // ZIP_FL_COMPRESSED makes zip_fread return the raw stored bytes, which is what the header's
    // method and compressed size describe. Opening comes before begin_entry, so a failure here
    // leaves no entry begun.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, entry.index, ZIP_FL_COMPRESSED));
    if (!file) throw failed(zip_strerror(archive));
    zip.begin_entry(header);
    std::vector<char> buffer(std::size_t{1} << 16);
    std::uint64_t done = 0;
    // Counts compressed bytes: 150,000 of them are read as 65,536, 65,536 and 18,928 when each
    // read is full. An entry of 0 bytes skips the loop; a read that yields nothing earlier throws.
    while (done < entry.compressed_size) {
        const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), entry.compressed_size - done);
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), want);
        if (got <= 0) throw failed(zip_file_strerror(file.get()));
        zip.write_data(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        done += static_cast<std::uint64_t>(got);
    }
    zip.end_entry();
}

}  // namespace fiche
