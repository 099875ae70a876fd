/*
 * Turns cell values into whole cents and cents into euro text. read_amount chooses by the cell's
 * kind: an integer is scaled by 100 directly, while a real first goes through to_decimal_15, whose
 * mantissa and exponent decide between refusal, scaling and overflow. Unusable amounts come back
 * as an AmountProblem; exceptions are kept for states that should not occur. append_euros goes the
 * other way and also takes negative cents, which read_amount never returns.
 */
#include "declaration/jsonl/amounts.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace fiche::jsonl {

namespace {

constexpr int spreadsheet_digits = 15;

// value = mantissa * 10^exponent, mantissa with no trailing zeros.
struct Decimal {
    std::int64_t mantissa = 0;
    int exponent = 0;
};

// Precision 14 means one digit before the point and 14 after it, 15 in all. The double
// 0.30000000000000004 prints as 3.00000000000000e-01, giving mantissa 300000000000000 and exponent
// -15; stripping the zeros leaves 3 and -1.
Decimal to_decimal_15(double magnitude) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, spreadsheet_digits - 1);
    if (result.ec != std::errc()) {
        throw std::logic_error("to_chars failed on a finite double");
    }
    // "d.ddddddddddddddde+XX"
    Decimal d;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.mantissa = d.mantissa * 10 + (*p - '0');
        }
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus has to be skipped first.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    d.exponent = exponent - (spreadsheet_digits - 1);
    while (d.mantissa != 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    if (d.mantissa == 0) {
        d.exponent = 0;
    }
    return d;
}

AmountReading problem(AmountProblem p) { return AmountReading{std::nullopt, p}; }

AmountReading from_integer(std::int64_t v) {
    if (v < 0) {
        return problem(AmountProblem::negative);
    }
    // Tested before multiplying, because signed overflow is undefined behaviour.
    if (v > std::numeric_limits<std::int64_t>::max() / 100) {
        return problem(AmountProblem::too_large);
    }
    return AmountReading{v * 100, AmountProblem::none};
}

AmountReading from_real(double v) {
    if (!std::isfinite(v)) {
        return problem(AmountProblem::not_a_number);
    }
    const Decimal d = to_decimal_15(std::fabs(v));
    if (d.mantissa == 0) {
        return AmountReading{0, AmountProblem::none};  // 0.0 and -0.0 alike
    }
    if (v < 0) {
        return problem(AmountProblem::negative);
    }
    // With trailing zeros stripped, an exponent below -2 means a nonzero digit past the second
    // decimal: 12.345 is 12345 with exponent -3 and is refused. 12.5 is 125 with exponent -1, so
    // the loop below multiplies once and gives 1250 cents.
    if (d.exponent < -2) {
        return problem(AmountProblem::too_many_decimals);
    }
    std::int64_t cents = d.mantissa;
    for (int e = d.exponent + 2; e > 0; --e) {
        if (cents > std::numeric_limits<std::int64_t>::max() / 10) {
            return problem(AmountProblem::too_large);
        }
        cents *= 10;
    }
    return AmountReading{cents, AmountProblem::none};
}

}  // namespace

AmountReading read_amount(const CellValue& value) {
    switch (value.kind()) {
        case CellValue::Kind::Empty: return AmountReading{};
        case CellValue::Kind::Integer: return from_integer(value.as_integer());
        case CellValue::Kind::Real: return from_real(value.as_real());
        case CellValue::Kind::Text:
            if (value.as_text() == "None") {
                return AmountReading{};
            }
            return problem(AmountProblem::not_a_number);
        case CellValue::Kind::DateTime:
        case CellValue::Kind::Boolean: return problem(AmountProblem::not_a_number);
    }
    throw std::logic_error("read_amount: unknown kind");
}

void append_euros(std::string& out, std::int64_t cents) {
    // Negating as unsigned also works for the smallest 64-bit value, whose signed negation would
    // overflow.
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    if (cents < 0) {
        out += '-';
    }
    char digits[20];
    char* end = digits + sizeof digits;
    char* first = end;
    std::uint64_t whole = magnitude / 100;
    // The loop runs at least once, so amounts below one euro keep their leading zero: 7 cents
    // becomes "0.07".
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    out.append(first, end);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        // A trailing zero is dropped, so 1250 cents becomes "12.5".
        if (fraction % 10 != 0) {
            out += static_cast<char>('0' + fraction % 10);
        }
    }
}

std::string euro_text(std::int64_t cents) {
    std::string text;
    append_euros(text, cents);
    return text;
}

}  // namespace fiche::jsonl
