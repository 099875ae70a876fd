#pragma once
// The user's workbook read as the form lays it out (form/form_layout.h):
// the general data of the first sheet and the lines of the second. Sheets
// are taken by position, never by name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/cell_value.h"
#include "form/form_layout.h"

namespace fiche {

// Called once per line, in row order, with the sheet row number.
using LineVisitor = std::function<void(std::int64_t row, const Line& line)>;

// Anything the lines can be walked from: the input workbook, or a table in a test.
class LineSheet {
public:
    virtual ~LineSheet() = default;
    // Walks rows first_line_row .. last row, every row a line (also one with
    // no value at all). The walk may be repeated and gives the same lines.
    virtual void for_each_line(const LineVisitor& visit) const = 0;
};

// The input workbook, opened from its package. The line sheet is streamed
// from the package on every walk, so a workbook of a million lines never has
// to sit in memory cell by cell.
class InputWorkbook final : public LineSheet {
public:
    // Throws InputError (Dutch, naming the file) when the file is not a
    // usable workbook: not a zip package, damaged, hostile, an old .xls file,
    // or fewer than two sheets.
    static InputWorkbook open(const std::filesystem::path& path);

    InputWorkbook(InputWorkbook&&) noexcept;
    InputWorkbook& operator=(InputWorkbook&&) noexcept;
    ~InputWorkbook() override;

    // Column C of the first sheet.
    const GeneralData& general_data() const;

    // Reads the keys of the deletion sheet (the third) into
    // general_data().verwijderingen; only the JSON Lines years have one, so
    // the XML years never open a third sheet. Throws InputError.
    void read_deletion_sheet();

    // The highest row of the line sheet that holds a value in at least one
    // cell; rows that only carry formatting do not count. 0 for an empty sheet.
    std::int64_t last_row() const;

    // The last row the line sheet's <dimension> claims, read from the head
    // of the sheet without walking it: for showing how far a walk has come.
    // Only a claim (often missing, sometimes wrong); nullopt when there is
    // none or the head cannot be read, whose damage the walk then reports.
    std::optional<std::int64_t> declared_last_row() const;

    void for_each_line(const LineVisitor& visit) const override;

private:
    struct Impl;
    explicit InputWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fiche
