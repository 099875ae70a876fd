#pragma once
// The Dutch messages with which the reader refuses a file. Every message
// starts with "Het bestand <path>" so the user knows which file is meant,
// and says what is wrong in words a user can act on; the technical detail
// (part name, cell, parser message) follows for the help desk.

#include <cstdint>
#include <string>
#include <string_view>

namespace fiche {

// "Het bestand <file> kan niet geopend worden: <reason>."
[[noreturn]] void throw_cannot_open(std::string_view file, std::string_view reason);

// The old binary format, which must be saved as .xlsx first.
[[noreturn]] void throw_old_excel_file(std::string_view file);

// An OLE2 container under another extension: an .xls file renamed, or a
// workbook protected with a password to open (Excel encrypts those into OLE2).
[[noreturn]] void throw_old_or_protected_file(std::string_view file);

// Not a zip package at all.
[[noreturn]] void throw_not_a_workbook(std::string_view file);

// A zip package that is cut short or whose structure is broken.
[[noreturn]] void throw_damaged_package(std::string_view file, std::string_view detail);

// A part of the package is missing or does not hold what it must.
[[noreturn]] void throw_damaged(std::string_view file, std::string_view detail);

// Two entries of the package carry one part name (exactly, or apart from
// letter case), so that it is not clear which of them a program shows.
[[noreturn]] void throw_duplicate_part(std::string_view file, std::string_view first, std::string_view second);

// The package oversteps one of the reader's limits (see reader_limits.h).
[[noreturn]] void throw_refused(std::string_view file, std::string_view detail);

// One cell of a sheet part holds something that cannot be read.
[[noreturn]] void throw_bad_cell(std::string_view file, std::string_view part, std::string_view cell,
                                 std::string_view detail);

// "A7": the column letters and row number of a cell, for messages.
std::string cell_name(std::int64_t row, int column);

}  // namespace fiche
