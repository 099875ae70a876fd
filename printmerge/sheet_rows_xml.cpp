/*
 * Turns one print row into the XML of a sheet row and appends it to a string the caller owns.
 * append_row_xml walks the slots in order, picks a cell form by the kind of value and lets
 * CellWriter put down the tags. Text passes through append_cell_text, which copies plain stretches
 * whole and rewrites only the characters that XML or a spreadsheet reader would take differently.
 * The output string is only ever appended to; the column letters are the one thing kept between
 * calls.
 */
#include "printmerge/sheet_rows_xml.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "xlsx/cell_reference.h"
#include "xlsx/excel_date.h"

namespace fiche {
namespace {

// The conversion result goes unchecked because it cannot fail: the longest 64-bit value takes 20
// characters with its sign, and the buffer holds 24.
void append_integer(std::string& out, std::int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// Shortest text that reads back as the same double; integral values carry no
// ".0", as a serial day number usually is whole.
void append_serial(std::string& out, double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    if (res.ec != std::errc()) throw std::logic_error("to_chars failed on a date serial");
    out.append(buf, res.ptr);
}

// The mask keeps the low four bits, so callers can pass a shifted code without trimming it first.
constexpr char hex_digit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

// Writes exactly four hex digits, so a code above 0xFFFF would lose its upper bits. The callers
// pass only control characters, the underscore, surrogates, 0xFFFE and 0xFFFF. Code 0x0B becomes
// "_x000B_".
void append_escape(std::string& out, std::uint32_t code) {
    out += "_x";
    out.push_back(hex_digit(code >> 12));
    out.push_back(hex_digit(code >> 8));
    out.push_back(hex_digit(code >> 4));
    out.push_back(hex_digit(code));
    out.push_back('_');
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_xHHHH_" at `i`: a reader would decode it, so its underscore needs escaping.
bool escape_pattern_at(std::string_view text, std::size_t i) {
    // The length test must come first: it keeps the reads up to i + 6 inside the text. The caller
    // has already found the underscore at i.
    if (i + 7 > text.size() || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    return is_hex(text[i + 2]) && is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]);
}

// Length of the UTF-8 sequence at `i` and its code point; 0 when the bytes
// are not a well-formed sequence. Surrogates are accepted here, because the
// reader keeps an unpaired _xD800_ that way and we write it back the same way.
std::size_t decode_utf8(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only codes
    // past 0x10FFFF, so they fall through to the 0 below, as does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. By this point `code`
    // has been changed even on failure, so a caller must look at the length before relying on it.
    if (code < min || code > 0x10FFFF) return 0;
    return length;
}

// Whether a reader could drop or fold some of the text's white space without
// xml:space="preserve": white space at either end, a tab or a line break.
// Most texts have none, and the attribute is a fifth of a print row's bytes.
bool needs_space_preserved(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // The empty test also guards front() and back(), which are undefined on an empty view.
    if (text.empty() || is_space(text.front()) || is_space(text.back())) return true;
    return text.find_first_of("\t\n\r") != std::string_view::npos;
}

// Quotes are not listed because the text ends up only as element content, not inside an attribute.
bool needs_care(unsigned char c) { return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '_'; }

// Column letters of the 34 slots, built once.
const std::array<std::string, print_row_slots>& slot_columns() {
    // column_letters counts from 1 and slots from 0, hence the i + 1.
    static const std::array<std::string, print_row_slots> columns = [] {
        std::array<std::string, print_row_slots> c;
        for (int i = 0; i < print_row_slots; ++i) c[static_cast<std::size_t>(i)] = column_letters(i + 1);
        return c;
    }();
    return columns;
}

// Holds references and a view into the caller's row buffer, so it must not outlive the
// append_row_xml call that makes it.
struct CellWriter {
    std::string& out;
    const SheetRowStyle& style;
    std::string_view row_digits;

    // Leaves the start tag unclosed. `attributes` is appended as is, so it must be empty or begin
    // with a space, and the closing bracket comes from the caller: value() adds it separately,
    // inline_text() carries it at the end of its attribute string.
    void open(const std::string& column, const char* attributes) {
        out += '<';
        out += style.prefix;
        out += "c r=\"";
        out += column;
        out += row_digits;
        out += '"';
        out += attributes;
    }
    void close_tag(const char* name) {
        out += "</";
        out += style.prefix;
        out += name;
        out += '>';
    }
    void open_tag(const char* name) {
        out += '<';
        out += style.prefix;
        out += name;
        out += '>';
    }

    void value(const std::string& column, const char* attributes, std::string_view digits) {
        open(column, attributes);
        out += '>';
        open_tag("v");
        out += digits;
        close_tag("v");
        close_tag("c");
    }

    void inline_text(const std::string& column, std::string_view text) {
        open(column, " t=\"inlineStr\">");
        open_tag("is");
        out += '<';
        out += style.prefix;
        out += needs_space_preserved(text) ? "t xml:space=\"preserve\">" : "t>";
        append_cell_text(out, text);
        close_tag("t");
        close_tag("is");
        close_tag("c");
    }
};

}  // namespace

// plain_from marks the start of text not yet copied. For "a&b" the ampersand flushes "a", its
// entity is written, plain_from moves to 2, and the last flush adds "b". Each branch that writes a
// replacement must move plain_from past the input it replaced, or those bytes would be output
// twice.
void append_cell_text(std::string& out, std::string_view text) {
    std::size_t plain_from = 0;
    const auto flush_plain = [&](std::size_t up_to) {
        out.append(text.data() + plain_from, up_to - plain_from);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needs_care(c)) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            std::uint32_t code = 0;
            const std::size_t length = decode_utf8(text, i, code);
            const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
            if (length != 0 && !surrogate && code != 0xFFFE && code != 0xFFFF) {
                i += length;  // ordinary character: stays in the plain run
                continue;
            }
            flush_plain(i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                // Skipping a single byte lets decoding pick up again at the next one: E2 82 41
                // gives two replacement characters and then "A".
                i += 1;
            } else {
                append_escape(out, code);
                i += length;
            }
            plain_from = i;
            continue;
        }
        flush_plain(i);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\t': out += '\t'; break;
            case '\n': out += '\n'; break;
            // A literal carriage return would be read back as a line feed.
            case '\r': out += "&#13;"; break;
            case '_':
                // Escaping the underscore alone is enough: "_x0041_" becomes "_x005F_x0041_",
                // which decodes to the original text. Other underscores stay as they are.
                if (escape_pattern_at(text, i)) {
                    append_escape(out, '_');
                } else {
                    out += '_';
                }
                break;
            default: append_escape(out, c); break;
        }
        ++i;
        plain_from = i;
    }
    flush_plain(text.size());
}

bool append_row_xml(std::string& out, std::int64_t row, const Lijn& lijn, const SheetRowStyle& style) {
    char row_buf[24];
    const auto row_end = std::to_chars(row_buf, row_buf + sizeof row_buf, row).ptr;
    const std::string_view row_digits(row_buf, static_cast<std::size_t>(row_end - row_buf));

    out += '<';
    out += style.prefix;
    out += "row r=\"";
    out += row_digits;
    // The span is a literal that has to agree with print_row_slots.
    out += "\" spans=\"1:34\">";

    CellWriter cell{out, style, row_digits};
    const auto& columns = slot_columns();
    bool used_date_style = false;
    std::string number;
    for (std::size_t slot = 0; slot < lijn.size(); ++slot) {
        const CellValue& value = lijn[slot];
        const std::string& column = columns[slot];
        switch (value.kind()) {
            // Skipping a slot does not shift later cells, since each carries its own column
            // letters.
            case CellValue::Kind::Empty: break;
            case CellValue::Kind::Integer:
                number.clear();
                append_integer(number, value.as_integer());
                cell.value(column, "", number);
                break;
            case CellValue::Kind::Real:
                if (std::isfinite(value.as_real())) {
                    // The value text of a real reads back as the same double and,
                    // with its ".0", as a real again rather than an integer.
                    cell.value(column, "", real_text(value.as_real()));
                } else {
                    cell.inline_text(column, value_text(value));
                }
                break;
            case CellValue::Kind::Text: cell.inline_text(column, value.as_text()); break;
            case CellValue::Kind::Boolean: cell.value(column, " t=\"b\"", value.as_boolean() ? "1" : "0"); break;
            case CellValue::Kind::DateTime: {
                // Noon on 2 January 2000 is serial 36527.5 counted from 1899-12-30 and 35065.5
                // counted from 1904-01-01, so the wrong date system would move every date by 1462
                // days. A date-time without a serial is written as text.
                const auto serial = date_serial(value.as_date_time(),
                                                style.date1904 ? DateSystem::From1904 : DateSystem::From1900);
                if (!serial) {
                    cell.inline_text(column, value_text(value));
                    break;
                }
                number.clear();
                append_serial(number, *serial);
                // The flag is set only when the style index is really written, so a date shown as
                // a bare serial number does not report the style as used.
                if (style.date_style) {
                    const std::string attribute = " s=\"" + std::to_string(*style.date_style) + "\"";
                    cell.value(column, attribute.c_str(), number);
                    used_date_style = true;
                } else {
                    cell.value(column, "", number);
                }
                break;
            }
        }
    }
    out += "</";
    out += style.prefix;
    out += "row>";
    return used_date_style;
}

}  // namespace fiche
