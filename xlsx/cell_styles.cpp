/*
 * Decides for each cell style of a workbook whether its number format shows a date or time.
 * CellStyles::load first judges the custom format codes, then walks the cellXfs list and stores
 * one flag per entry, so that a cell's style index leads straight to the answer. A custom code is
 * judged in a single scan that steps over literal text.
 */
#include "xlsx/cell_styles.h"

#include <unordered_map>

#include "xlsx/part_document.h"

namespace fiche {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_date_letter(char c) {
    switch (lower(c)) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's': return true;
        default: return false;
    }
}

// [h], [hh], [mm], [ss]...: an elapsed time, shown for a duration.
bool is_elapsed_time(std::string_view bracketed) {
    if (bracketed.empty()) return false;
    const char unit = lower(bracketed.front());
    if (unit != 'h' && unit != 'm' && unit != 's') return false;
    for (const char c : bracketed)
        if (lower(c) != unit) return false;
    return true;
}

}  // namespace

// "[$-413]dd/mm" skips the bracket and is true at the first d; "[Red]0.00" skips the d of Red and
// is false; "0;dd" stops at the semicolon. An unclosed quote or bracket gives false.
bool is_date_format_code(std::string_view code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case ';': return false;  // only the first section decides
            case '"': {
                const auto close = code.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                i = close;
                break;
            }
            case '\\':
            case '_':
            // The loop's own step then moves past the skipped character.
            case '*': ++i; break;  // the next character is shown, padded or repeated as is
            case '[': {
                const auto close = code.find(']', i + 1);
                if (close == std::string_view::npos) return false;
                if (is_elapsed_time(code.substr(i + 1, close - i - 1))) return true;
                i = close;
                break;
            }
            default:
                if (is_date_letter(c)) return true;
        }
    }
    return false;
}

bool is_builtin_date_format(int format_id) {
    return (format_id >= 14 && format_id <= 22) || (format_id >= 45 && format_id <= 47);
}

CellStyles CellStyles::load(const XlsxPackage& package, std::string_view part) {
    const pugi::xml_document document = load_part_document(package, part);
    const pugi::xml_node style_sheet = child_named(document, "styleSheet");

    // A custom format may also redefine a built-in id; it then wins.
    std::unordered_map<int, bool> custom_is_date;
    for_each_child_named(child_named(style_sheet, "numFmts"), "numFmt", [&](const pugi::xml_node& format) {
        custom_is_date[attribute_named(format, "numFmtId").as_int(-1)] =
            is_date_format_code(attribute_named(format, "formatCode").as_string());
    });

    CellStyles styles;
    // Set even when cellXfs is empty, so that a styles part without styles differs from a workbook
    // without the part.
    styles.has_table_ = true;
    // The flags must stay in file order with no entry left out, as the s attribute counts these
    // entries from 0. An xf without numFmtId counts as format 0.
    for_each_child_named(child_named(style_sheet, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
        const int format_id = attribute_named(xf, "numFmtId").as_int(0);
        const auto custom = custom_is_date.find(format_id);
        styles.is_date_.push_back(custom != custom_is_date.end() ? custom->second : is_builtin_date_format(format_id));
    });
    return styles;
}

}  // namespace fiche
