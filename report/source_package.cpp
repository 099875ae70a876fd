/*
 * Opens the workbook twice: through XlsxPackage to read its parts, and as a libzip archive to copy
 * its entries. The constructor lists the entries from that archive, and copy_entry reads from the
 * same handle, which stays open as long as the object lives.
 */
#include "report/source_package.h"

#include <zip.h>

#include "platform/paths.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& reason) {
    throw InputError("De werkmap " + utf8_of(path) + " kan niet gekopieerd worden: " + reason + ".");
}

}  // namespace

// Discarding closes the archive without writing anything back.
void SourcePackage::ArchiveCloser::operator()(zip* archive) const { zip_discard(archive); }

SourcePackage::SourcePackage(const std::filesystem::path& path) : parts_(XlsxPackage::open(path)) {
    int error = 0;
    zip_t* archive = zip_open(utf8_of(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) refuse(path, "het zip-pakket kan niet geopend worden");
    // Owned before the listing starts, so that a refusal below still closes the archive.
    archive_.reset(archive);

    try {
        entries_ = list_stored_entries(archive);
    } catch (const StoredEntryError& e) {
        refuse(path, e.what());
    }
}

SourcePackage::~SourcePackage() = default;

void SourcePackage::copy_entry(const StoredEntry& entry, ZipWriter& zip, const std::filesystem::path& target) const {
    copy_stored_entry(archive_.get(), entry, zip, target, "werkmap lezen");
}

}  // namespace fiche
