#include "report/source_package.h"

#include <zip.h>

#include <algorithm>

#include "platform/output_error.h"
#include "platform/paths.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& reason) {
    throw InputError("De werkmap " + utf8_of(path) + " kan niet gekopieerd worden: " + reason + ".");
}

}  // namespace

void SourcePackage::ArchiveCloser::operator()(zip* archive) const { zip_discard(archive); }

SourcePackage::SourcePackage(const std::filesystem::path& path) : parts_(XlsxPackage::open(path)) {
    int error = 0;
    zip_t* archive = zip_open(utf8_of(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) refuse(path, "het zip-pakket kan niet geopend worden");
    archive_.reset(archive);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                    ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & needed) != needed)
            refuse(path, "het zip-pakket is beschadigd");
        SourceEntry entry;
        entry.index = static_cast<zip_uint64_t>(i);
        entry.name = st.name;
        if (entry.name.empty() || entry.name.size() > 0xFFFF) refuse(path, "een onderdeel heeft geen geldige naam");
        if (st.encryption_method != ZIP_EM_NONE) refuse(path, "onderdeel " + entry.name + " is versleuteld");
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            refuse(path, "onderdeel " + entry.name + " gebruikt een onbekende compressiemethode");
        entry.method = static_cast<std::uint16_t>(st.comp_method);
        entry.crc = st.crc;
        entry.size = st.size;
        entry.compressed_size = st.comp_size;
        entry.mtime = (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) : 0;
        entries_.push_back(std::move(entry));
    }
}

SourcePackage::~SourcePackage() = default;

void SourcePackage::copy_entry(const SourceEntry& entry, ZipWriter& zip, const std::filesystem::path& target) const {
    ZipEntryHeader header;
    header.name = entry.name;
    header.method = entry.method;
    header.crc32 = entry.crc;
    header.compressed_size = entry.compressed_size;
    header.uncompressed_size = entry.size;
    to_dos_time(entry.mtime, header.dos_time, header.dos_date);
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_.get(), entry.index, ZIP_FL_COMPRESSED));
    if (!file) throw OutputError(target, "werkmap lezen: " + std::string(zip_strerror(archive_.get())));
    zip.begin_entry(header);
    std::vector<char> buffer(std::size_t{1} << 16);
    std::uint64_t done = 0;
    while (done < entry.compressed_size) {
        const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), entry.compressed_size - done);
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), want);
        if (got <= 0) throw OutputError(target, "werkmap lezen: " + std::string(zip_file_strerror(file.get())));
        zip.write_data(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        done += static_cast<std::uint64_t>(got);
    }
    zip.end_entry();
}

}  // namespace fiche
