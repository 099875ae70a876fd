#include "xlsx/excel_date.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace fiche {
namespace {

using namespace std::chrono;

constexpr std::int64_t micros_per_day = 86'400'000'000;
constexpr std::int64_t millis_per_day = 86'400'000;
constexpr std::int64_t micros_per_second = 1'000'000;

// Beyond every serial of year 9999 in either system; guards the cast below.
constexpr double serial_ceiling = 3'000'000.0;

std::optional<DateTime> make_date_time(sys_days day, std::int64_t micros_of_day) {
    const year_month_day date(day);
    if (int(date.year()) > 9999 || int(date.year()) < 1) return std::nullopt;
    DateTime result;
    result.year = int(date.year());
    result.month = static_cast<int>(unsigned(date.month()));
    result.day = static_cast<int>(unsigned(date.day()));
    const std::int64_t seconds = micros_of_day / micros_per_second;
    result.hour = static_cast<int>(seconds / 3600);
    result.minute = static_cast<int>(seconds / 60 % 60);
    result.second = static_cast<int>(seconds % 60);
    result.microsecond = static_cast<int>(micros_of_day % micros_per_second);
    return result;
}

// Reads exactly `width` digits at `pos`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t width) {
    if (pos + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    pos += width;
    return value;
}

bool take(std::string_view text, std::size_t& pos, char expected) {
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

// Z, +hh:mm, -hh:mm, +hhmm or +hh at the end of the text.
bool is_zone(std::string_view zone) {
    if (zone == "Z") return true;
    if (zone.empty() || (zone[0] != '+' && zone[0] != '-')) return false;
    std::size_t pos = 1;
    if (!digits(zone, pos, 2)) return false;
    if (pos == zone.size()) return true;
    take(zone, pos, ':');
    return digits(zone, pos, 2) && pos == zone.size();
}

// Days from 1970-01-01 to a proleptic Gregorian date, for any day number
// (the reverse of the serial, without a validity check of its own).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The day that the whole part of a serial names.
sys_days serial_day(std::int64_t day_number, DateSystem system) {
    if (system == DateSystem::From1904) return sys_days(year(1904) / January / 1) + days(day_number);
    if (day_number < 60) return sys_days(year(1899) / December / 31) + days(day_number);
    if (day_number == 60) return sys_days(year(1900) / February / 28);
    return sys_days(year(1899) / December / 30) + days(day_number);
}

// hh:mm[:ss[.fraction]] at `pos`, as microseconds since midnight; nullopt for
// anything else or an impossible time.
std::optional<std::int64_t> parse_time_of_day(std::string_view text, std::size_t& pos) {
    const auto h = digits(text, pos, 2);
    if (!h || !take(text, pos, ':')) return std::nullopt;
    const auto mi = digits(text, pos, 2);
    if (!mi) return std::nullopt;
    int s = 0;
    double fraction = 0.0;
    if (take(text, pos, ':')) {
        const auto sec = digits(text, pos, 2);
        if (!sec) return std::nullopt;
        s = *sec;
        if (pos < text.size() && text[pos] == '.') {
            const std::size_t begin = pos;
            ++pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
            if (pos == begin + 1) return std::nullopt;
            std::from_chars(text.data() + begin, text.data() + pos, fraction);
        }
    }
    if (*h > 23 || *mi > 59 || s > 59) return std::nullopt;
    return ((*h * 60 + *mi) * 60 + s) * micros_per_second + std::llround(fraction * micros_per_second);
}

// A date and a time of day that may have rounded up to midnight.
std::optional<DateTime> on_day(sys_days day, std::int64_t micros) {
    if (micros >= micros_per_day) {  // .9999995 rounded up at 23:59:59
        day += days(1);
        micros -= micros_per_day;
    }
    return make_date_time(day, micros);
}

}  // namespace

std::optional<DateTime> date_time_from_serial(double serial, DateSystem system) {
    if (!(serial >= 0.0) || serial >= serial_ceiling) return std::nullopt;  // also refuses NaN

    const double whole = std::floor(serial);
    // A serial saved with 15 significant digits carries noise below the
    // millisecond (23:59:00.000004); spreadsheets keep time to the millisecond.
    const std::int64_t millis = std::llround((serial - whole) * static_cast<double>(millis_per_day));
    return on_day(serial_day(static_cast<std::int64_t>(whole), system), millis * 1000);
}

std::optional<DateTime> parse_iso_date_time(std::string_view text, DateSystem system) {
    std::size_t pos = 0;
    const std::string_view time_alone = text.starts_with('T') ? text.substr(1) : text;
    if (time_alone.size() > 2 && time_alone[2] == ':') {  // a time of day alone, on the epoch's day
        pos = text.size() - time_alone.size();
        const auto micros = parse_time_of_day(text, pos);
        if (!micros || (pos != text.size() && !is_zone(text.substr(pos)))) return std::nullopt;
        return on_day(serial_day(0, system), *micros);
    }

    const auto y = digits(text, pos, 4);
    if (!y || !take(text, pos, '-')) return std::nullopt;
    const auto mo = digits(text, pos, 2);
    if (!mo || !take(text, pos, '-')) return std::nullopt;
    const auto d = digits(text, pos, 2);
    if (!d) return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    if (!date.ok() || *y < 1) return std::nullopt;

    std::int64_t micros = 0;
    if (take(text, pos, 'T')) {
        const auto time = parse_time_of_day(text, pos);
        if (!time) return std::nullopt;
        micros = *time;
    }
    if (pos != text.size() && !is_zone(text.substr(pos))) return std::nullopt;
    return on_day(sys_days(date), micros);
}

std::optional<double> date_serial(const DateTime& when, DateSystem system) {
    const std::int64_t day = days_from_civil(when.year, when.month, when.day);
    std::int64_t serial_day = 0;
    if (system == DateSystem::From1904) {
        serial_day = day - days_from_civil(1904, 1, 1);
    } else if (day >= days_from_civil(1900, 3, 1)) {
        serial_day = day - days_from_civil(1899, 12, 30);
    } else {
        serial_day = day - days_from_civil(1899, 12, 31);
        if (serial_day < 1) return std::nullopt;
    }
    if (serial_day < 0) return std::nullopt;
    const double seconds = when.hour * 3600.0 + when.minute * 60.0 + when.second + when.microsecond / 1e6;
    return static_cast<double>(serial_day) + seconds / 86400.0;
}

}  // namespace fiche
