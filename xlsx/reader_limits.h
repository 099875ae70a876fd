#pragma once
// The limits within which the reader accepts a workbook package.
//
// A workbook comes from the user's disk, but it may have passed through
// mail or a download first, so every size in it is treated as hostile until
// checked. A file beyond any of these limits is refused with an InputError
// that names it, before the reader allocates or inflates more than the limit.
//
// - Entries in the zip: at most 10,000. Excel writes a few dozen.
// - Uncompressed size of one part, checked against the declared size before
//   inflating and against the bytes actually produced while inflating:
//     worksheets 2 GiB (a million lines of 24 cells is about 1 GiB of XML),
//     shared strings 1 GiB (streamed, held compactly),
//     every other part we read (workbook, rels, styles) 256 MiB.
//   A part that inflates to more than it declared is refused too.
// - Sum of the declared uncompressed sizes of all entries: 8 GiB.
// - Compression ratio: a part of more than 1 MiB that inflates more than
//   200 times its compressed size is taken for a zip bomb. Real worksheet
//   XML, however repetitive, stays well below that.
// - One cell's text, one shared string, one number text: 1 MiB of UTF-8.
//   A spreadsheet cell holds at most 32,767 characters (at most 4 bytes each
//   in UTF-8, plus _xHHHH_ escapes before decoding).
// - XML nesting depth of any part: 256 elements. Worksheets need about 6.
// - XML parts may not carry a DOCTYPE (and so no entity declarations): no
//   workbook part needs one, and refusing it rules out entity expansion.
// - Rows 1..1,048,576 and columns A..XFD (1..16,384), as in the spreadsheet.

#include <cstddef>
#include <cstdint>

#include "xlsx/sheet_limits.h"

namespace fiche::reader_limits {

inline constexpr std::int64_t max_zip_entries = 10'000;

inline constexpr std::uint64_t max_worksheet_bytes = std::uint64_t{2} << 30;
inline constexpr std::uint64_t max_shared_strings_bytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t max_small_part_bytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t max_total_declared_bytes = std::uint64_t{8} << 30;

inline constexpr std::uint64_t ratio_checked_from_bytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t max_compression_ratio = 200;

inline constexpr std::size_t max_cell_text_bytes = std::size_t{1} << 20;
inline constexpr int max_xml_depth = 256;

// The sheet's own bounds, under the names the reader has always used.
using sheet_limits::max_column;
using sheet_limits::max_row;

}  // namespace fiche::reader_limits
