/*
 * Turns cell values and coordinates into text by appending to a string. append_value_text() picks
 * a formatter by kind, and value_text() and real_text() wrap the same formatters, so a real reads
 * alike on both routes. Integers and reals go through std::to_chars, whose output does not depend
 * on the locale.
 */
#include "base/cell_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fiche {
namespace {

void append_two_digits(std::string& out, int v) {
    // Only the last two digits survive, so v must lie in 0 to 99: 7 gives "07", but 123 would give
    // "23".
    out.push_back(static_cast<char>('0' + (v / 10) % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

void append_integer(std::string& out, std::int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void append_date_time(std::string& out, const DateTime& d) {
    char buf[48];
    // The year is written with at least four digits, as a calendar year is.
    const int n = std::snprintf(buf, sizeof buf, "%04d-", d.year);
    out.append(buf, static_cast<std::size_t>(n));
    append_two_digits(out, d.month);
    out.push_back('-');
    append_two_digits(out, d.day);
    out.push_back(' ');
    append_two_digits(out, d.hour);
    out.push_back(':');
    append_two_digits(out, d.minute);
    out.push_back(':');
    append_two_digits(out, d.second);
    if (d.microsecond != 0) {
        const int m = std::snprintf(buf, sizeof buf, ".%06d", d.microsecond);
        out.append(buf, static_cast<std::size_t>(m));
    }
}

// Shortest round-trip digits of a finite, non-zero double, laid out the way a
// person reads a number: plain decimal for exponents -4..15, else d.ddde+XX.
void append_real(std::string& out, double v) {
    // NaN and infinity leave first because the parsing below needs an exponent, which
    // std::to_chars does not write for them.
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    // The sign goes out before the zero test, so negative zero becomes "-0.0".
    if (std::signbit(v)) out.push_back('-');
    v = std::fabs(v);
    if (v == 0.0) {
        out += "0.0";
        return;
    }

    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc()) throw std::logic_error("to_chars failed on a finite double");
    // buf holds d[.ddd]e(+|-)XX
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    {
        std::string_view exp_text = sci.substr(e_pos + 1);
        // std::from_chars accepts a minus sign but not a plus sign.
        if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
        std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    }
    const int ndigits = static_cast<int>(digits.size());

    if (exponent >= -4 && exponent < 16) {
        // 0.00123 has digits "123" and exponent -3, so two zeros go between "0." and the digits.
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (exponent + 1 >= ndigits) {
            // 1500 has digits "15" and exponent 3, so two zeros are added before ".0".
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - ndigits), '0');
            out += ".0";
        } else {
            // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(exponent + 1));
        }
        return;
    }
    out.push_back(digits[0]);
    if (ndigits > 1) {
        out.push_back('.');
        out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    // The exponent gets at least two digits: 0.00001 becomes "1e-05".
    if (magnitude < 10) out.push_back('0');
    append_integer(out, magnitude);
}

}  // namespace

void append_value_text(std::string& out, const CellValue& value) {
    // kind() is the index of the stored variant alternative, so Kind and the alternatives must
    // keep the same order, or these accessors would throw.
    switch (value.kind()) {
        case CellValue::Kind::Empty: out += "None"; return;
        case CellValue::Kind::Integer: append_integer(out, value.as_integer()); return;
        case CellValue::Kind::Real: append_real(out, value.as_real()); return;
        case CellValue::Kind::Text: out += value.as_text(); return;
        case CellValue::Kind::DateTime: append_date_time(out, value.as_date_time()); return;
        case CellValue::Kind::Boolean: out += value.as_boolean() ? "True" : "False"; return;
    }
}

std::string value_text(const CellValue& value) {
    std::string out;
    append_value_text(out, value);
    return out;
}

std::string real_text(double value) {
    std::string out;
    append_real(out, value);
    return out;
}

std::string Geef_coordinate(std::int64_t rij, int col) {
    std::string out = "(";
    append_integer(out, rij);
    out.push_back(',');
    append_integer(out, col);
    out.push_back(')');
    return out;
}

}  // namespace fiche
