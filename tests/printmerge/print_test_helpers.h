#pragma once
// Helpers for the print-merge tests: read a package back entry by entry
// (content and raw compressed bytes), describe a cell value for messages, and
// let openpyxl, an independent reader, look at a saved workbook.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "base/cell_value.h"

namespace fiche::test {

struct PackageEntry {
    std::string name;
    std::string content;  // decompressed
    std::string raw;      // as stored in the package
    std::uint16_t method = 0;
};

// Every entry in package order; libzip checks consistency and CRCs on the way.
inline std::vector<PackageEntry> read_package(const std::filesystem::path& path) {
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                             &zip_discard);
    if (!archive) throw std::runtime_error("zip_open failed on " + path.string() + ": " + std::to_string(error));
    std::vector<PackageEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.get(), i, 0, &st) != 0) throw std::runtime_error("zip_stat failed");
        PackageEntry entry;
        entry.name = st.name;
        entry.method = static_cast<std::uint16_t>(st.comp_method);
        const auto read = [&](zip_flags_t flags, std::uint64_t size) {
            std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), i, flags),
                                                                    &zip_fclose);
            if (!file) throw std::runtime_error("zip_fopen failed on " + entry.name);
            std::string data(size, '\0');
            std::uint64_t done = 0;
            while (done < size) {
                const zip_int64_t got = zip_fread(file.get(), data.data() + done, size - done);
                if (got <= 0) throw std::runtime_error("zip_fread failed on " + entry.name);
                done += static_cast<std::uint64_t>(got);
            }
            return data;
        };
        entry.content = read(0, st.size);
        entry.raw = read(ZIP_FL_COMPRESSED, st.comp_size);
        entries.push_back(std::move(entry));
    }
    return entries;
}

inline const PackageEntry& entry_named(const std::vector<PackageEntry>& entries, const std::string& name) {
    for (const auto& e : entries)
        if (e.name == name) return e;
    throw std::runtime_error("no entry " + name);
}

// Kind and value text: two values describe the same only when they are equal.
inline std::string describe(const CellValue& value) {
    static const char* const kinds[] = {"empty", "integer", "real", "text", "date-time", "boolean"};
    return std::string(kinds[static_cast<int>(value.kind())]) + ":" + value_text(value);
}

// The system's Python with openpyxl (the one on PATH may be another).
inline std::string python_with_openpyxl() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(candidate) + " -c 'import openpyxl' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return candidate;
    }
    return {};
}

// Runs `script` with the given arguments and returns what it printed; a
// failing script fails the test with its error output.
inline std::string run_python(const std::string& script, const std::vector<std::string>& args) {
    const std::string python = python_with_openpyxl();
    if (python.empty()) {
        ADD_FAILURE() << "no python3 with openpyxl (scripts/install-deps.sh installs python3-openpyxl)";
        return {};
    }
    const TempFolder folder;
    write_file(folder / "script.py", script);
    std::string command = python + " '" + (folder / "script.py").string() + "'";
    for (const auto& arg : args) command += " '" + arg + "'";
    command += " >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    if (status != 0) {
        ADD_FAILURE() << "python failed (" << status << "): " << read_file(folder / "err.txt");
        return {};
    }
    return read_file(folder / "out.txt");
}

// openpyxl's view of the given rows of the first sheet: one line per row,
// the 34 cells A to AH as "type:value" separated by tabs.
inline constexpr const char* openpyxl_rows_script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for r in sys.argv[2:]:
    cells = []
    for c in range(1, 35):
        v = ws.cell(row=int(r), column=c).value
        cells.append(type(v).__name__ + ":" + str(v))
    print("\t".join(cells))
)";

}  // namespace fiche::test
