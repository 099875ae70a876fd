#pragma once
// The print-merge workbook: a copy of the template "28150_GEN_PRINT.xlsx"
// with one row per line appended to its first sheet. Every part of the
// template's package is carried over unchanged except the first sheet (rows
// inserted before </sheetData>, <dimension> updated) and, only when a date
// must be written, the styles part (one date cell style appended).

#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"
#include "printmerge/print_row.h"

namespace fiche {

class PrintMergeWorkbook {
public:
    // Opens and checks the template; throws InputError naming the file.
    static PrintMergeWorkbook open_template(const std::filesystem::path& template_path);

    PrintMergeWorkbook(PrintMergeWorkbook&&) noexcept;
    PrintMergeWorkbook& operator=(PrintMergeWorkbook&&) noexcept;
    ~PrintMergeWorkbook();

    // Appends one row below the rows already there (the template's and the
    // ones appended before), slot 0 in column A through slot 33 in AH.
    void append_row(const Lijn& lijn);

    // Number of rows appended so far.
    std::int64_t appended_rows() const;

    // What can be known before anything is written: the rows fit in a
    // sheet. Throws OutputError naming `target`.
    void check_can_save(const std::filesystem::path& target) const;

    // Writes the whole workbook, synced, to a temporary file beside `target`
    // that the caller commits; so a run can know that both of its outputs
    // were written before it replaces either. Throws OutputError.
    std::unique_ptr<AtomicFile> prepare(const std::filesystem::path& target);

    // prepare() and commit: throws OutputError and leaves `target` untouched
    // on failure.
    void save(const std::filesystem::path& target);

private:
    struct Impl;
    explicit PrintMergeWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fiche
