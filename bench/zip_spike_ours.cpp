/*
 * Writes the package in one forward pass, with no seeking back. ZipWriter hands its output to a
 * callback that writes to the AtomicFile and counts bytes for the fault. The commit comes after
 * finish, so an exception from any earlier step leaves the function before it.
 */
#include "bench/zip_spike_ours.h"

#include <csignal>
#include <stdexcept>
#include <vector>

#include "platform/atomic_file.h"
#include "xlsx/stored_entries.h"
#include "xlsx/zip_writer.h"

namespace zip_spike {

void write_with_zip_writer(const TemplatePackage& package, const SheetEntry& sheet,
                           const std::filesystem::path& target, const SheetFault& fault) {
    fiche::AtomicFile file(target);
    std::uint64_t written = 0;
    // The callback holds file and written by reference, so both are declared before the writer.
    fiche::ZipWriter zip([&](std::string_view bytes) {
        file.write(bytes);
        written += bytes.size();
        // Counted after the write: the piece that reaches at_byte is already with the file when
        // the fault strikes.
        if (written < fault.at_byte) return;
        if (fault.kind == SheetFault::Kind::kill) std::raise(SIGKILL);
        if (fault.kind == SheetFault::Kind::read_error) throw std::runtime_error("injected failure");
    });
    std::vector<char> buffer(std::size_t{1} << 20);
    for (const fiche::StoredEntry& entry : package.entries) {
        if (entry.index != package.sheet_index) {
            fiche::copy_stored_entry(package.archive, entry, zip, target, "sjabloon lezen");
            continue;
        }
        fiche::ZipEntryHeader header;
        header.name = entry.name;
        header.method = 8;
        header.crc32 = sheet.crc;
        header.uncompressed_size = sheet.size;
        header.compressed_size = sheet.compressed_size();
        fiche::to_dos_time(sheet.mtime, header.dos_time, header.dos_date);
        zip.begin_entry(header);
        SheetEntryReader reader(sheet);
        // A read of 0 bytes ends the loop.
        while (const std::size_t got = reader.read(buffer.data(), buffer.size())) {
            zip.write_data(std::string_view(buffer.data(), got));
        }
        zip.end_entry();
    }
    zip.finish();
    file.commit();
}

}  // namespace zip_spike
