#pragma once
// Reads the few facts the print-merge workbook needs from the XML parts of
// the template package: the relationships that lead to the first sheet and
// the styles, the date system, and byte positions inside the first sheet and
// the styles part where new text goes. The parts are kept byte for byte; the
// positions let us splice into them instead of rewriting them.
//
// Elements are matched by local name, so a sheet written with a namespace
// prefix ("x:sheetData") is understood; the prefix is reported so that what
// we add uses the same one. Parts with a DOCTYPE are refused (no entity
// expansion from a file we did not write), and so are parts that are not
// UTF-8, because the text we splice in is UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/relationships.h"

namespace fiche {

// A part the template cannot be used with; the message is Dutch and says
// what is wrong with the part, the caller adds the file name.
class PackageXmlError : public std::runtime_error {
public:
    explicit PackageXmlError(const std::string& message) : std::runtime_error(message) {}
};

// The Relationship elements of a .rels part, in document order.
std::vector<Relationship> scan_relationships(std::string_view xml);

struct WorkbookFacts {
    std::string first_sheet_rel_id;  // r:id of the first <sheet>
    bool date1904 = false;
};

WorkbookFacts scan_workbook(std::string_view xml);

// A start tag found in a part: where it lies and how it is written.
struct TagSpan {
    std::size_t offset = 0;   // of its "<"
    std::size_t length = 0;   // up to and including its ">"
    bool self_closing = false;
};

struct SheetFacts {
    std::string prefix;                 // "" or "x:", from the sheetData element
    TagSpan sheet_data;                 // <sheetData> or <sheetData/>
    std::size_t sheet_data_end = 0;     // offset of </sheetData>; unused when self-closing
    std::optional<TagSpan> dimension;   // <dimension ref=...>, when the sheet has one
    std::string dimension_ref;
    std::string dimension_prefix;
    // The highest row number of any <row> in sheetData (a row without r
    // follows the one before it); 0 when there is none. Rows are appended
    // below it, so that sheetData stays in row order whatever the template's
    // <dimension> claims.
    std::int64_t last_row = 0;
};

SheetFacts scan_sheet(std::string_view xml);

struct StylesFacts {
    std::optional<TagSpan> cell_xfs;  // <cellXfs ...>, when the part has one
    std::string cell_xfs_prefix;
    std::size_t cell_xfs_end = 0;     // offset of </cellXfs>; unused when self-closing
    int cell_xf_count = 0;            // <xf> children of cellXfs
    // Whether the collections an <xf> points into have a first entry.
    bool has_font = false;
    bool has_fill = false;
    bool has_border = false;
    bool has_cell_style_xf = false;
};

StylesFacts scan_styles(std::string_view xml);

}  // namespace fiche
