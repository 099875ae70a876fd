#pragma once
// Spreadsheet dates are numbers of days (the serial) since an epoch, with
// the time of day as the fraction. Two epochs exist: the 1900 system of
// Windows Excel and the 1904 system (workbookPr date1904) of old Mac Excel.

#include <optional>
#include <string_view>

#include "base/cell_value.h"

namespace fiche {

enum class DateSystem { From1900, From1904 };

// The date-time of a serial, the time rounded to the nearest millisecond as
// spreadsheets keep it (a rounding up to midnight moves to the next day).
//
// 1900 system: serial 1 is 1900-01-01. Excel counts a 29 February 1900 that
// never was, so serials 1..59 are one day off against 61 on: serial s below
// 60 is 1899-12-31 + s days, from 61 on 1899-12-30 + s days. Serial 60, the
// non-existent 29 February, becomes 1900-02-28: we fold it into the day
// before, so a date Excel shows in February 1900 stays in February. Serials
// below 1 (a bare time of day) fall on 1899-12-31.
// 1904 system: serial 0 is 1904-01-01.
//
// A negative serial, or one beyond 9999-12-31, is no date: nullopt, and the
// caller keeps the number as it is.
std::optional<DateTime> date_time_from_serial(double serial, DateSystem system);

// An ISO 8601 date or date-time as a t="d" cell stores it: YYYY-MM-DD,
// optionally followed by Thh:mm[:ss[.fraction]] and a zone (Z or +hh:mm,
// which is ignored: the clock time is kept as written). A time alone
// ([T]hh:mm[:ss[.fraction]], also with a zone) falls on the day of serial 0 of
// `system`, like a serial below 1. The fraction is kept to the microsecond.
// nullopt when the text is not such a date or time or names an impossible
// day or time.
std::optional<DateTime> parse_iso_date_time(std::string_view text, DateSystem system);

// The serial day number that a spreadsheet stores for `when`, the reverse
// of date_time_from_serial: whole days since the epoch plus the time of day
// as a fraction. In the 1900 system the serial of a date from 1900-03-01 on
// counts from 1899-12-30, one before that from 1899-12-31 (serial 60 is the
// phantom 29 February 1900). Empty for a date before the epoch, which a
// spreadsheet cannot hold as a date.
std::optional<double> date_serial(const DateTime& when, DateSystem system);

}  // namespace fiche
