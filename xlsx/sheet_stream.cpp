/*
 * Turns the XML of one worksheet into typed cells and row ends, handed to a SheetVisitor while the
 * part is still being read. stream_sheet opens the part and runs the parser over a SheetHandler,
 * which tracks its place by element depth, collects the text of the current cell and types it when
 * the cell closes. Column styles have to come before the rows, since a cell's style decides
 * whether its number becomes a date. Rows must ascend, and a missing row or cell reference is
 * filled in from what came before. Bad input ends the read with an exception, by which time
 * earlier cells have already reached the visitor.
 */
#include "xlsx/sheet_stream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "xlsx/cell_reference.h"
#include "xlsx/reader_errors.h"
#include "xlsx/reader_limits.h"
#include "xlsx/xml_stream.h"
#include "xlsx/xstring_escapes.h"

namespace fiche {
namespace {

// Unknown is a value of its own so that start_cell can refuse the cell by name once its position
// is known.
enum class CellType { Number, SharedString, InlineString, Boolean, Error, FormulaText, Date, Unknown };

// A cell without t is a number, as the format defines it. The comparison is exact, so "S" gives
// Unknown and not SharedString.
CellType cell_type_of(const char* t) {
    if (t == nullptr) return CellType::Number;
    const std::string_view type(t);
    if (type == "n") return CellType::Number;
    if (type == "s") return CellType::SharedString;
    if (type == "inlineStr") return CellType::InlineString;
    if (type == "str") return CellType::FormulaText;
    if (type == "b") return CellType::Boolean;
    if (type == "e") return CellType::Error;
    if (type == "d") return CellType::Date;
    return CellType::Unknown;
}

// For " 42\n" the first non-blank is at 1 and the last at 2, so 2 - 1 + 1 = 2 characters remain.
// Text of blanks alone gives an empty view, which most typing methods take as no value.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Integer when the stored text has no decimal point or exponent and fits 64
// bits, real otherwise. Locale-independent; false for anything that is not a
// finite number.
bool parse_number(std::string_view text, CellView& view) {
    // std::from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The spelling decides the kind, not the value: "3" becomes an Integer, while "3.0" and "3E0"
    // become Real.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        const auto [ptr, ec] = std::from_chars(begin, end, view.integer);
        if (ec == std::errc() && ptr == end) {
            view.kind = CellValue::Kind::Integer;
            return true;
        }
        // Only an integer too large for 64 bits goes on to be read as a real: 9223372036854775808
        // becomes a Real, while "12abc" is rejected here.
        if (ec != std::errc::result_out_of_range) return false;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, view.real);
    if (ec != std::errc() || ptr != end || !std::isfinite(view.real)) return false;
    view.kind = CellValue::Kind::Real;
    return true;
}

// The whole text must be digits: "", "-1" and "12 " all give nullopt, so callers trim first where
// blanks are acceptable. A number too large for size_t gives nullopt as well.
std::optional<std::size_t> parse_index(std::string_view text) {
    std::size_t index = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return index;
}

// Both spellings of true in an XML boolean count; an absent attribute is false.
bool is_true(const char* value) {
    return value != nullptr && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

// Follows one sheet through the calls start_row, start_cell, start_in_cell, finish_cell and
// finish_row. The depth at which a cols, row or c element opened doubles as the flag that it is
// open. The context, visitor and reader are held by reference and must outlive the handler.
class SheetHandler final : public XmlHandler {
public:
    SheetHandler(const CellContext& context, SheetVisitor& visitor, const PartReader& reader)
        : context_(context), visitor_(visitor), reader_(reader) {}

    void start_element(std::string_view name, const char** attributes) override {
        // Counted before any test here and taken back as the last step of end_element, so that the
        // start and end of an element see the same depth_. That is how a closing tag is matched to
        // the element that opened it.
        ++depth_;
        if (!in_sheet_data_) {
            if (name == "sheetData") {
                in_sheet_data_ = true;
                sheet_data_depth_ = depth_;
            } else if (name == "cols" && depth_ == 2) {
                // Depth 2 means a direct child of the root element.
                cols_depth_ = depth_;
            } else if (name == "col" && cols_depth_ != 0 && depth_ == cols_depth_ + 1) {
                read_column_style(attributes);
            }
            return;
        }
        // The innermost open element decides. Within a row only direct c children count, and
        // within sheetData only direct row children, so same-named elements nested elsewhere are
        // passed over.
        if (cell_depth_ != 0) {
            start_in_cell(name);
        } else if (row_depth_ != 0) {
            if (name == "c" && depth_ == row_depth_ + 1) start_cell(attributes);
        } else if (name == "row" && depth_ == sheet_data_depth_ + 1) {
            start_row(attributes);
        }
    }

    void end_element(std::string_view name) override {
        // Tested from the inside out: while a cell is open, its row and sheetData are open too,
        // and the cell has to claim the closing tag first.
        if (cell_depth_ != 0) {
            if (depth_ == cell_depth_) {
                finish_cell();
            } else if (name == "v" && collecting_ == Collecting::Value) {
                collecting_ = Collecting::Nothing;
            } else if (name == "t" && collecting_ == Collecting::InlineText) {
                collecting_ = Collecting::Nothing;
                // Each t is decoded as a whole and then added, so an escape split over two
                // characters() calls is recognised and the runs of a rich text join up. The sum
                // needs its own check, as characters() limits a single run.
                append_unescaped(inline_text_, raw_text_);
                check_text_length(inline_text_.size());
            } else if (name == "rPh" && phonetic_depth_ > 0) {
                --phonetic_depth_;
            } else if (name == "is" && depth_ == cell_depth_ + 1) {
                in_inline_string_ = false;
            }
        } else if (row_depth_ != 0 && depth_ == row_depth_) {
            finish_row();
        } else if (in_sheet_data_ && depth_ == sheet_data_depth_) {
            in_sheet_data_ = false;
        } else if (cols_depth_ != 0 && depth_ == cols_depth_) {
            cols_depth_ = 0;
        }
        --depth_;
    }

    void characters(std::string_view text) override {
        switch (collecting_) {
            case Collecting::Nothing: return;
            case Collecting::Value:
                // Checked before appending, so the buffer does not grow past the limit. The text
                // of one element may arrive in several calls, hence the running sum.
                check_text_length(value_text_.size() + text.size());
                value_text_.append(text);
                return;
            case Collecting::InlineText:
                check_text_length(raw_text_.size() + text.size());
                raw_text_.append(text);
                return;
        }
    }

private:
    enum class Collecting { Nothing, Value, InlineText };

    void start_row(const char** attributes) {
        // The row number may stay 0 until the first cell or the end of the row settles it, so code
        // that runs before then must allow for an unknown row.
        row_depth_ = depth_;
        row_ = 0;  // until known: from r, or the first cell's reference, or the previous row + 1
        // Puts a first cell without a reference in column 1.
        previous_column_ = 0;
        if (const char* r = find_attribute(attributes, "r")) {
            const auto number = parse_row_number(r);
            if (!number)
                throw_damaged(reader_.file(), "het onderdeel " + reader_.part() + " bevat een rij met een ongeldig nummer (" +
                                                  r + "); een blad telt rijen 1 tot " +
                                                  std::to_string(reader_limits::max_row));
            enter_row(*number);
        }
        row_style_ = RowStyle::None;
        // A row's s counts only together with customFormat; without it the cells fall back on
        // their column's style.
        if (is_true(find_attribute(attributes, "customFormat"))) {
            if (const char* style = find_attribute(attributes, "s")) {
                const auto is_date = date_style(style);
                if (!is_date)
                    throw_damaged(reader_.file(), "het onderdeel " + reader_.part() + " geeft " +
                                                      (row_ != 0 ? "rij " + std::to_string(row_) : std::string("een rij")) +
                                                      " een stijl die niet bestaat (s=\"" + style + "\")");
                row_style_ = *is_date ? RowStyle::Date : RowStyle::NotDate;
            }
        }
    }

    // <col min="11" max="11" style="10"/>: the style of the cells of columns
    // K to K that carry no s of their own (Gnumeric leaves s out wherever the
    // cell's style equals its column's).
    void read_column_style(const char** attributes) {
        const char* style = find_attribute(attributes, "style");
        if (style == nullptr) return;  // style 0, like a column without <col>
        const char* min = find_attribute(attributes, "min");
        const char* max = find_attribute(attributes, "max");
        // A missing min or max becomes an empty text, which parse_index rejects, so it ends in the
        // error below.
        const auto first = parse_index(min != nullptr ? min : "");
        const auto last = parse_index(max != nullptr ? max : "");
        const auto is_date = date_style(style);
        // These bounds must hold before the vector is resized and filled: they keep the range in
        // order and the vector at no more than 16,385 entries.
        if (!first || !last || *first < 1 || *first > *last ||
            *last > static_cast<std::size_t>(reader_limits::max_column) || !is_date)
            throw_damaged(reader_.file(), "het onderdeel " + reader_.part() +
                                              " bevat een kolomopmaak die niet gelezen kan worden (<col min=\"" +
                                              (min != nullptr ? min : "") + "\" max=\"" + (max != nullptr ? max : "") +
                                              "\" style=\"" + style + "\">)");
        // Columns beyond the vector already count as style 0, so a range with the same outcome
        // needs no storage.
        if (*is_date == default_style_is_date_ && *first >= column_is_date_.size()) return;  // already so
        // With min 3 and max 5 the vector grows to 6 entries and 3 to 5 are set; new entries below
        // 3 get the default. A later range overwrites an earlier one where they overlap.
        if (column_is_date_.size() <= *last) column_is_date_.resize(*last + 1, default_style_is_date_);
        std::fill(column_is_date_.begin() + static_cast<std::ptrdiff_t>(*first),
                  column_is_date_.begin() + static_cast<std::ptrdiff_t>(*last) + 1, *is_date);
    }

    // Every row number passes through here, whether written or derived. Gaps are accepted, so row
    // 9 may follow row 5, but a second row 5 or a row 4 is refused.
    void enter_row(std::int64_t row) {
        if (row <= previous_row_)
            throw_damaged(reader_.file(), "in het onderdeel " + reader_.part() + " volgt rij " + std::to_string(row) +
                                              " op rij " + std::to_string(previous_row_) +
                                              "; de rijen moeten in oplopende volgorde staan");
        // Needed for derived numbers as well: a row without r after row 1,048,576 would become
        // 1,048,577.
        if (row > reader_limits::max_row)
            throw_damaged(reader_.file(), "het onderdeel " + reader_.part() + " bevat een rij na de laatste rij " +
                                              std::to_string(reader_limits::max_row) + " van een blad");
        row_ = row;
    }

    void finish_row() {
        // A row with neither a number nor cells still takes the next number, so the rows after it
        // count on correctly.
        if (row_ == 0) enter_row(previous_row_ + 1);
        // The visitor hears of every row that closes, empty ones included, after its cells;
        // returning false asks the parser to stop.
        if (!visitor_.row_end(row_)) stop_parsing();
        previous_row_ = row_;
        row_depth_ = 0;
    }

    void start_cell(const char** attributes) {
        cell_depth_ = depth_;
        // One pass over the attributes: this runs for every cell of the sheet.
        const char* r = nullptr;
        const char* t = nullptr;
        const char* s = nullptr;
        // The list holds names and values in turn and ends at a null name, hence the step of 2.
        for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
            const std::string_view name = local_name_of(attribute[0]);
            if (name.size() != 1) continue;
            if (name[0] == 'r') r = attribute[1];
            else if (name[0] == 't') t = attribute[1];
            else if (name[0] == 's') s = attribute[1];
        }

        if (r != nullptr) {
            const auto reference = parse_cell_reference(r);
            if (!reference)
                throw_damaged(reader_.file(), "het onderdeel " + reader_.part() + " bevat een cel met een ongeldige verwijzing (" +
                                                  r + "); een blad loopt van A1 tot XFD1048576");
            // The first cell can supply a missing row number: B7 in a row without r makes it row
            // 7. This has to precede the comparison below, which would otherwise compare with row
            // 0.
            if (row_ == 0) enter_row(reference->row);
            if (reference->row != row_)
                throw_bad_cell(reader_.file(), reader_.part(), r, "staat binnen rij " + std::to_string(row_));
            column_ = reference->column;
        } else {
            if (row_ == 0) enter_row(previous_row_ + 1);
            // One past the previous cell: after C4, a cell without a reference becomes D4.
            column_ = previous_column_ + 1;
            if (column_ > reader_limits::max_column)
                throw_damaged(reader_.file(), "het onderdeel " + reader_.part() + " bevat in rij " + std::to_string(row_) +
                                                  " een cel voorbij de laatste kolom XFD");
        }
        // The type and style are read once row_ and column_ are set, because their error messages
        // name the cell.
        type_ = cell_type_of(t);
        if (type_ == CellType::Unknown)
            throw_bad_cell(reader_.file(), reader_.part(), cell_name(row_, column_),
                           std::string("heeft een onbekend celtype (t=\"") + t + "\")");
        is_date_style_ = s != nullptr ? cell_style_is_date(s) : inherited_style_is_date();

        // Clears what the previous cell left behind; type_cell relies on empty buffers and flags
        // to tell an absent value.
        has_value_ = false;
        has_inline_string_ = false;
        in_inline_string_ = false;
        phonetic_depth_ = 0;
        collecting_ = Collecting::Nothing;
        value_text_.clear();
        inline_text_.clear();
    }

    // Whether style `s` shows numbers as dates; nullopt when the workbook has
    // no such style.
    std::optional<bool> date_style(std::string_view s) const {
        // Returns nullopt both for text that is no index and for an index past the table;
        // cell_style_is_date tells the two apart for its message.
        const auto index = parse_index(s);
        if (!index) return std::nullopt;
        const CellStyles& styles = context_.styles;
        if (!styles.has_table()) return false;  // no styles part: nothing is formatted as a date
        if (*index >= styles.size()) {
            if (*index == 0) return false;  // the default style, even when cellXfs is left out
            return std::nullopt;
        }
        return styles.is_date(*index);
    }

    // Returns for a style that exists and throws in both other cases, so there is no fallback
    // value.
    bool cell_style_is_date(std::string_view s) const {
        if (const auto is_date = date_style(s)) return *is_date;
        if (!parse_index(s))
            throw_bad_cell(reader_.file(), reader_.part(), cell_name(row_, column_),
                           "heeft een ongeldige stijl (s=\"" + std::string(s) + "\")");
        throw_bad_cell(reader_.file(), reader_.part(), cell_name(row_, column_),
                       "verwijst naar celstijl " + std::string(s) + ", maar de werkmap telt er " +
                           std::to_string(context_.styles.size()));
    }

    // A cell without s takes the style of its row when the row sets one
    // (customFormat="1" with s), else that of its column, else style 0.
    bool inherited_style_is_date() const {
        // A row style wins even when it is not a date: in a date column, a row set to NotDate
        // keeps its numbers as numbers.
        if (row_style_ != RowStyle::None) return row_style_ == RowStyle::Date;
        const auto column = static_cast<std::size_t>(column_);
        return column < column_is_date_.size() ? column_is_date_[column] : default_style_is_date_;
    }

    // The v and is elements count only as direct children of the cell. Other content, such as the
    // formula in f, is not collected because collecting_ stays at Nothing.
    void start_in_cell(std::string_view name) {
        if (name == "v" && depth_ == cell_depth_ + 1) {
            has_value_ = true;
            value_text_.clear();
            collecting_ = Collecting::Value;
        } else if (name == "is" && depth_ == cell_depth_ + 1) {
            has_inline_string_ = true;
            in_inline_string_ = true;
        } else if (in_inline_string_ && name == "rPh") {
            // While this is above 0, t elements are ignored, so the reading aid does not end up in
            // the cell's text.
            ++phonetic_depth_;
        } else if (in_inline_string_ && phonetic_depth_ == 0 && name == "t") {
            raw_text_.clear();
            collecting_ = Collecting::InlineText;
        }
    }

    void finish_cell() {
        // Closes the cell for the elements that follow; row_ and column_ stay set, as typing may
        // still need them for an error message.
        cell_depth_ = 0;
        collecting_ = Collecting::Nothing;
        previous_column_ = column_;

        CellView view;
        type_cell(view);
        // Typing leaves the view Empty when there is nothing to report, so blank and merely styled
        // cells do not reach the visitor.
        if (view.kind != CellValue::Kind::Empty) visitor_.cell(row_, column_, view);
    }

    void type_cell(CellView& view) {
        if (type_ == CellType::InlineString) {
            // The is element takes precedence; an inlineStr cell that has just a v is read from
            // that instead. In the second case inline_text_ is still empty, so appending to it
            // gives the decoded value alone.
            if (has_inline_string_) return set_text(view, inline_text_);
            if (!has_value_) return;
            append_unescaped(inline_text_, value_text_);
            return set_text(view, inline_text_);
        }
        if (!has_value_) return;  // a styled empty cell, or a formula never calculated

        switch (type_) {
            case CellType::Number: return type_number(view);
            case CellType::SharedString: return type_shared_string(view);
            case CellType::FormulaText:
                append_unescaped(inline_text_, value_text_);
                return set_text(view, inline_text_);
            // The error code is passed on as text exactly as stored, without decoding escapes.
            case CellType::Error: return set_text(view, value_text_);
            case CellType::Boolean: return type_boolean(view);
            case CellType::Date: return type_date(view);
            case CellType::InlineString:
            case CellType::Unknown: return;
        }
    }

    void type_number(CellView& view) const {
        const std::string_view text = trimmed(value_text_);
        // Blank text counts as an empty cell and not as a bad number.
        if (text.empty()) return;
        if (!parse_number(text, view)) bad_value("geen getal");
        if (!is_date_style_) return;
        const double serial = view.kind == CellValue::Kind::Integer ? static_cast<double>(view.integer) : view.real;
        // A serial that has no date in the workbook's date system stays the number it was, instead
        // of failing the cell.
        if (const auto date_time = date_time_from_serial(serial, context_.date_system)) {
            view.kind = CellValue::Kind::DateTime;
            view.date_time = *date_time;
        }
    }

    void type_shared_string(CellView& view) const {
        // <v/>: several exporters write an empty cell this way.
        const std::string_view text = trimmed(value_text_);
        if (text.empty()) return;
        const auto index = parse_index(text);
        if (!index) bad_value("geen nummer van een gedeelde tekst");
        const SharedStrings& strings = context_.shared_strings;
        // An index equal to the size is already out of range: with 3 strings, 0 to 2 are valid.
        if (*index >= strings.size())
            throw_bad_cell(reader_.file(), reader_.part(), cell_name(row_, column_),
                           "verwijst naar gedeelde tekst " + std::to_string(*index) + ", maar de werkmap telt er " +
                               std::to_string(strings.size()));
        set_text(view, strings.at(*index));
    }

    // Unlike a number or date, a blank value is refused here, since it matches neither spelling.
    void type_boolean(CellView& view) const {
        const std::string_view text = trimmed(value_text_);
        if (text == "1" || text == "true") {
            view.boolean = true;
        } else if (text == "0" || text == "false") {
            view.boolean = false;
        } else {
            bad_value("geen waar/onwaar-waarde");
        }
        view.kind = CellValue::Kind::Boolean;
    }

    void type_date(CellView& view) const {
        const std::string_view text = trimmed(value_text_);
        if (text.empty()) return;
        // The text is an ISO date and not a serial, so the cell's style plays no part.
        const auto date_time = parse_iso_date_time(text, context_.date_system);
        if (!date_time) bad_value("geen geldige datum");
        view.kind = CellValue::Kind::DateTime;
        view.date_time = *date_time;
    }

    // Empty text leaves the view as it was, which makes a cell with an empty string count as
    // empty.
    static void set_text(CellView& view, std::string_view text) {
        if (text.empty()) return;
        view.kind = CellValue::Kind::Text;
        view.text = text;
    }

    [[noreturn]] void bad_value(std::string_view what) const {
        // Quotes at most the first 40 bytes, as the value itself can run to 1 MiB.
        throw_bad_cell(reader_.file(), reader_.part(), cell_name(row_, column_),
                       "bevat \"" + std::string(value_text_.substr(0, 40)) + "\", wat " + std::string(what) + " is");
    }

    void check_text_length(std::size_t bytes) const {
        // Exactly 1 MiB still passes. This runs while a cell is open, so row_ and column_ are
        // known for the message.
        if (bytes > reader_limits::max_cell_text_bytes)
            throw_refused(reader_.file(), "cel " + cell_name(row_, column_) + " in het onderdeel " + reader_.part() +
                                              " bevat meer dan " +
                                              std::to_string(reader_limits::max_cell_text_bytes >> 20) +
                                              " MiB tekst");
    }

    // Must stay declared before default_style_is_date_, whose initializer calls date_style and so
    // reads context_; members are initialized in order of declaration.
    const CellContext& context_;
    SheetVisitor& visitor_;
    const PartReader& reader_;

    int depth_ = 0;
    bool in_sheet_data_ = false;
    int sheet_data_depth_ = 0;

    int cols_depth_ = 0;  // non-zero inside <cols>
    // Style 0 and the column styles, by column number (index 0 unused); columns
    // beyond the vector have style 0.
    const bool default_style_is_date_ = date_style("0").value_or(false);
    std::vector<bool> column_is_date_;
    // None lets the column's style count, while NotDate overrides it.
    enum class RowStyle { None, Date, NotDate };
    RowStyle row_style_ = RowStyle::None;

    int row_depth_ = 0;  // non-zero inside a <row>
    std::int64_t row_ = 0;
    std::int64_t previous_row_ = 0;

    int cell_depth_ = 0;  // non-zero inside a <c>
    int column_ = 0;
    int previous_column_ = 0;
    CellType type_ = CellType::Number;
    bool is_date_style_ = false;
    bool has_value_ = false;
    bool has_inline_string_ = false;
    bool in_inline_string_ = false;
    int phonetic_depth_ = 0;
    Collecting collecting_ = Collecting::Nothing;

    // Reused from cell to cell, so typing a cell allocates nothing once they have grown.
    std::string value_text_;
    // Holds the undecoded text of one t element; inline_text_ gathers the decoded text of all of
    // them.
    std::string raw_text_;
    std::string inline_text_;
};

}  // namespace

// Text is copied into a string of its own, so the result does not depend on buffers that are
// reused for the next cell.
CellValue CellView::to_value() const {
    switch (kind) {
        case CellValue::Kind::Empty: return CellValue();
        case CellValue::Kind::Integer: return CellValue::integer(integer);
        case CellValue::Kind::Real: return CellValue::real(real);
        case CellValue::Kind::Text: return CellValue::text(std::string(text));
        case CellValue::Kind::DateTime: return CellValue::date_time(date_time);
        case CellValue::Kind::Boolean: return CellValue::boolean(boolean);
    }
    return CellValue();
}

void stream_sheet(const XlsxPackage& package, const std::string& part, const CellContext& context,
                  SheetVisitor& visitor) {
    // Declared before the handler, which keeps a reference to it for naming the file and part in
    // errors.
    PartReader reader = package.open_part(part, PartKind::Worksheet);
    SheetHandler handler(context, visitor, reader);
    parse_xml_stream(reader, handler);
}

}  // namespace fiche
