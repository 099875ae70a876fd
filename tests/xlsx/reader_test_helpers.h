#pragma once
// Small helpers shared by the reader's tests: write a raw workbook into a
// temporary folder, open it, and collect the lines of a walk.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "xlsx/input_error.h"
#include "form/input_workbook.h"

namespace fiche::test {

struct WalkedLine {
    std::int64_t row;
    Line line;
};

inline std::vector<WalkedLine> walk_lines(const InputWorkbook& workbook) {
    std::vector<WalkedLine> lines;
    workbook.for_each_line([&](std::int64_t row, const Line& line) { lines.push_back({row, line}); });
    return lines;
}

inline std::vector<std::int64_t> walked_rows(const std::vector<WalkedLine>& lines) {
    std::vector<std::int64_t> rows;
    for (const auto& line : lines) rows.push_back(line.row);
    return rows;
}

inline InputWorkbook open_raw(const TempFolder& folder, const RawWorkbook& raw, const std::string& name = "in.xlsx") {
    write_raw_xlsx(folder / name, raw);
    return InputWorkbook::open(folder / name);
}

// The message of the InputError that opening (and walking) `path` gives,
// or a test failure when there is none.
inline std::string input_error_of(const std::filesystem::path& path) {
    try {
        const InputWorkbook workbook = InputWorkbook::open(path);
        walk_lines(workbook);
    } catch (const InputError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no InputError for " << path;
    return {};
}

}  // namespace fiche::test
