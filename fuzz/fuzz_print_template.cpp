// libFuzzer target for the print-merge workbook: any template either is
// refused with InputError when opened, or takes appended rows and saves to a
// package that is a sound zip (every entry inflates with the right CRC) in
// which every XML part that was well-formed in the template still is.

#include <pugixml.hpp>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "fuzz/fuzz_package.h"
#include "platform/output_error.h"
#include "printmerge/print_merge_workbook.h"
#include "printmerge/print_row.h"
#include "xlsx/input_error.h"

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Every entry of a package, inflated; false when the package is not sound.
bool read_entries(const std::filesystem::path& path, std::map<std::string, std::string>& entries) {
    int error = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file) return false;
        std::string bytes;
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(file.get(), buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
        if (got < 0) return false;
        entries[zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0)] = std::move(bytes);
    }
    return true;
}

bool well_formed(const std::string& xml) {
    pugi::xml_document document;
    return static_cast<bool>(document.load_buffer(xml.data(), xml.size()));
}

fiche::Lijn sample_row(std::int64_t volgnr) {
    fiche::Lijn lijn = fiche::init_lijn();
    lijn[fiche::pos_lijn_v0014_naam] = fiche::CellValue::text("Sportclub <De Ster> & \"Co\"");
    lijn[fiche::pos_lijn_v0016_postcode] = fiche::CellValue::integer(9000);
    lijn[fiche::pos_lijn_lijn_volgnr] = fiche::CellValue::integer(volgnr);
    lijn[fiche::pos_lijn_f2012_geboortedatum] = fiche::CellValue::date_time({1980, 3, 5, 0, 0, 0, 0});
    lijn[fiche::pos_lijn_f50_2061_erelonenofvacatie] = fiche::CellValue::real(1250.5);
    lijn[fiche::pos_lijn_f50_2031_nihil] = fiche::CellValue::boolean(false);
    lijn[fiche::pos_lijn_f50_2099_comment] = fiche::CellValue::text("r\xC3\xA9gel 1\nr\xC3\xA9gel 2\x01");
    return lijn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fiche::fuzz::scratch_folder();
    const std::filesystem::path template_file = folder / "28150_GEN_PRINT.xlsx";
    const std::filesystem::path output_file = folder / "fiches_GEN_PRINT.xlsx";
    if (!fiche::fuzz::write_package(template_file, data, size)) return 0;
    try {
        fiche::PrintMergeWorkbook workbook = fiche::PrintMergeWorkbook::open_template(template_file);
        for (std::int64_t volgnr = 1; volgnr <= 3; ++volgnr) workbook.append_row(sample_row(volgnr));
        workbook.save(output_file);
    } catch (const fiche::InputError&) {
        return 0;  // refused template
    } catch (const fiche::OutputError&) {
        return 0;  // for instance a template whose sheet is already full
    }

    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    if (!read_entries(template_file, before)) return 0;  // libzip reads it more strictly than the template check
    if (!read_entries(output_file, after)) std::abort();
    if (before.size() != after.size()) std::abort();
    for (const auto& [name, xml] : before) {
        const auto found = after.find(name);
        if (found == after.end()) std::abort();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 && well_formed(xml) &&
            !well_formed(found->second))
            std::abort();
    }
    return 0;
}
