/*
 * Reads a worksheet's XML once with expat and records byte offsets into that text, so that it can
 * be edited in place without being rebuilt. scan_sheet_layout drives the parse; the C callbacks
 * hand each tag to a Scanner, which tracks depth and open elements and fills a SheetLayout. Rows
 * in sheetData are recorded, but cells only for the row numbers the caller asks for. Faults found
 * in a callback are stored and thrown after XML_Parse returns. Offsets hold only for the exact
 * bytes that were scanned.
 */
#include "report/sheet_layout.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "xlsx/package_xml_scan.h"
#include "xlsx/cell_reference.h"

namespace fiche {
namespace {

std::string_view local_part(const char* name) {
    const std::string_view text(name);
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Keeps the colon, so the result can be put straight before an element name: "x:sheetData" gives
// "x:", and an unprefixed name gives an empty view.
std::string_view prefix_part(const char* name) {
    const std::string_view text(name);
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? std::string_view() : text.substr(0, colon + 1);
}

// Matches without regard to prefix, so "id" finds "r:id". The first match wins. The text belongs
// to expat and lives only during the callback, so callers that keep it must copy it.
const char* attribute(const char** attributes, std::string_view local) {
    for (int i = 0; attributes[i] != nullptr; i += 2)
        if (local_part(attributes[i]) == local) return attributes[i + 1];
    return nullptr;
}

// Top-level worksheet elements that come after <legacyDrawing> in the
// schema's fixed order.
constexpr std::array<std::string_view, 8> after_legacy_drawing{
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

struct Scanner {
    XML_Parser parser = nullptr;
    // Borrowed from the caller of scan_sheet_layout; it must outlive the parse.
    const std::set<std::int64_t>* rows_with_cells = nullptr;
    SheetLayout layout;
    int depth = 0;
    bool in_sheet_data = false;
    bool seen_worksheet = false;
    bool seen_sheet_view = false;
    bool doctype = false;
    // Where a <legacyDrawing> may be inserted: the start of the first element that must follow it,
    // or else the closing worksheet tag. Once set it is not moved.
    std::optional<std::size_t> legacy_insert;
    std::int64_t last_row = 0;
    int last_column = 0;
    // Points into layout.rows while a requested row is open, and is null otherwise. A null here is
    // what keeps cells of other rows from being stored.
    ScannedRow* open_row = nullptr;
    // Which open element is a row or cell, so that its end can be recorded.
    enum class Open { Other, SheetData, Row, Cell };
    // One entry per open element, in step with depth; end() relies on this to pop the kind that
    // start() pushed.
    std::vector<Open> stack;

    TagPosition current_tag() const {
        TagPosition tag;
        // Expat counts this from the start of the whole input, not of the current piece, so it
        // indexes the sheet text directly. It is meaningful only inside a callback.
        tag.offset = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
        tag.length = static_cast<std::size_t>(XML_GetCurrentByteCount(parser));
        return tag;
    }

    void start(const char* name, const char** attributes) {
        ++depth;
        const std::string_view local = local_part(name);
        Open kind = Open::Other;
        if (depth == 1) {
            if (local != "worksheet") throw PackageXmlError("het onderdeel is geen werkblad");
            seen_worksheet = true;
        } else if (depth == 2) {
            if (local == "sheetData") {
                kind = Open::SheetData;
                in_sheet_data = true;
                layout.prefix = std::string(prefix_part(name));
                layout.sheet_data = current_tag();
            } else if (local == "dimension") {
                layout.dimension = current_tag();
                if (const char* ref = attribute(attributes, "ref")) layout.dimension_ref = ref;
            } else if (local == "legacyDrawing") {
                if (const char* id = attribute(attributes, "id")) layout.legacy_drawing_id = id;
            }
            // Spreadsheet programs wrap controls and OLE objects in
            // mc:AlternateContent; below sheetData such a wrapper holds
            // elements that follow <legacyDrawing>.
            const bool follows = std::find(after_legacy_drawing.begin(), after_legacy_drawing.end(), local) !=
                                     after_legacy_drawing.end() ||
                                 (local == "AlternateContent" && layout.sheet_data.length != 0);
            // A nonzero sheetData length means that its start tag has already been met, which
            // tells a wrapper below it from one above it.
            if (!legacy_insert && follows) legacy_insert = current_tag().offset;
        } else if (depth == 3 && local == "sheetView" && !seen_sheet_view) {
            seen_sheet_view = true;
            if (attribute(attributes, "tabSelected") != nullptr) pending_sheet_view = current_tag();
        } else if (depth == 3 && in_sheet_data && local == "row") {
            kind = Open::Row;
            const char* r = attribute(attributes, "r");
            // A row without a number follows the previous one: after row 7 comes 8, and a first
            // row gets 1 because last_row starts at 0.
            const auto number = r != nullptr ? parse_row_number(r) : std::optional<std::int64_t>(last_row + 1);
            if (!number) throw PackageXmlError("een rij heeft een ongeldig rijnummer");
            last_row = *number;
            last_column = 0;
            layout.rows.push_back(ScannedRow{*number, current_tag(), 0, {}});
            // The pointer into the vector stays valid because rows are taken only at depth 3 and
            // so cannot nest: no push_back happens before end() clears it.
            open_row = rows_with_cells->count(*number) != 0 ? &layout.rows.back() : nullptr;
        } else if (depth == 4 && local == "c" && !stack.empty() && stack.back() == Open::Row) {
            kind = Open::Cell;
            // A cell without a reference takes the next column: 1 at the start of a row, 5 after a
            // cell in column 4. That is why last_column is updated even for rows whose cells are
            // not stored.
            int column = last_column + 1;
            if (const char* r = attribute(attributes, "r")) {
                const auto reference = parse_cell_reference(r);
                if (!reference) throw PackageXmlError(std::string("een cel heeft een ongeldige verwijzing (") + r + ")");
                column = reference->column;
            }
            last_column = column;
            if (open_row != nullptr) {
                const char* s = attribute(attributes, "s");
                open_row->cells.push_back(ScannedCell{column, current_tag(), s != nullptr ? s : ""});
            }
        }
        // Pushed last, so that the checks above still see the parent's kind at the back of the
        // stack.
        stack.push_back(kind);
    }

    void end() {
        // For <row/> expat calls the end handler too, with a byte count of 0 as there is no end
        // tag of its own. A real </row> has a nonzero count, and its offset is that of its "<".
        const bool empty_element = XML_GetCurrentByteCount(parser) == 0;
        const auto offset = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
        const Open kind = stack.back();
        stack.pop_back();
        if (kind == Open::SheetData) {
            in_sheet_data = false;
            if (empty_element) layout.sheet_data.self_closing = true;
            else layout.sheet_data_end = offset;
        } else if (kind == Open::Row) {
            // The end is recorded for each row, requested or not, so this uses rows.back() and not
            // open_row.
            ScannedRow& row = layout.rows.back();
            if (empty_element) row.tag.self_closing = true;
            else row.end_offset = offset;
            open_row = nullptr;
        } else if (kind == Open::Cell && empty_element && open_row != nullptr) {
            open_row->cells.back().tag.self_closing = true;
        }
        if (depth == 1 && !legacy_insert) legacy_insert = offset;
        --depth;
    }

    // The first sheetView's start tag when it carries tabSelected; the
    // value's place is read from the tag text afterwards.
    std::optional<TagPosition> pending_sheet_view;
    // A fault found in a handler: exceptions must not cross expat's C frames.
    std::optional<std::string> failure;
};

extern "C" {
void on_start(void* data, const char* name, const char** attributes) {
    auto* scanner = static_cast<Scanner*>(data);
    if (scanner->failure) return;
    try {
        scanner->start(name, attributes);
    } catch (const PackageXmlError& e) {
        scanner->failure = e.what();
        XML_StopParser(scanner->parser, XML_FALSE);
    }
}
void on_end(void* data, const char*) {
    auto* scanner = static_cast<Scanner*>(data);
    // Expat may still deliver the end of an empty element after XML_StopParser. The failed start()
    // pushed nothing, so end() would pop an entry that is not its own.
    if (!scanner->failure) scanner->end();
}
void on_doctype(void* data, const char*, const char*, const char*, int) {
    auto* scanner = static_cast<Scanner*>(data);
    scanner->doctype = true;
    XML_StopParser(scanner->parser, XML_FALSE);
}
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

// Finds a value in the raw text of a start tag, which must begin at "<". Returns offset and length
// without the quotes: in <a b="12"> the name b gives (6, 2). The name must match exactly, prefix
// included, and entities are not decoded. Gives nullopt when the attribute is absent or the text
// ends early.
std::optional<std::pair<std::size_t, std::size_t>> attribute_value_span(std::string_view tag, std::string_view name) {
    std::size_t i = 1;
    while (i < tag.size() && std::strchr(" \t\r\n/>", tag[i]) == nullptr) ++i;  // the element name
    while (i < tag.size()) {
        while (i < tag.size() && std::strchr(" \t\r\n", tag[i]) != nullptr) ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') return std::nullopt;
        const std::size_t name_start = i;
        while (i < tag.size() && std::strchr(" \t\r\n=", tag[i]) == nullptr) ++i;
        const std::string_view attribute_name = tag.substr(name_start, i - name_start);
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
        if (i >= tag.size()) return std::nullopt;
        const char quote = tag[i];
        const std::size_t value_start = ++i;
        while (i < tag.size() && tag[i] != quote) ++i;
        if (i >= tag.size()) return std::nullopt;
        if (attribute_name == name) return std::make_pair(value_start, i - value_start);
        // Steps over the closing quote, which would otherwise be read as the start of the next
        // name.
        ++i;
    }
    return std::nullopt;
}

SheetLayout scan_sheet_layout(std::string_view xml, const std::set<std::int64_t>& rows_with_cells) {
    // Expat reports byte positions as XML_Index, a 32-bit long on Windows.
    if (xml.size() > static_cast<std::uint64_t>(std::numeric_limits<XML_Index>::max()))
        throw PackageXmlError("het werkblad is te groot om te markeren");
    Scanner scanner;
    // Naming UTF-8 here overrides an encoding declared in the document. The owner frees the parser
    // on the throwing paths below as well.
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (!parser) throw std::bad_alloc();
    scanner.parser = parser.get();
    scanner.rows_with_cells = &rows_with_cells;
    XML_SetUserData(parser.get(), &scanner);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);

    // Expat takes an int length; a large sheet goes in pieces.
    constexpr std::size_t piece = std::size_t{1} << 30;
    std::size_t done = 0;
    // Runs at least once, so empty input also reaches expat as a final piece and is reported as
    // invalid XML.
    do {
        const std::size_t length = std::min(piece, xml.size() - done);
        const bool last = done + length == xml.size();
        const XML_Status status =
            XML_Parse(parser.get(), xml.data() + done, static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
        // Both stored reasons come before the status check, because a stopped parse also returns
        // an error status and would be reported as malformed XML.
        if (scanner.failure) throw PackageXmlError(*scanner.failure);
        if (scanner.doctype) throw PackageXmlError("het onderdeel bevat een DOCTYPE");
        if (status != XML_STATUS_OK) {
            throw PackageXmlError(std::string("het onderdeel is geen geldige XML (") +
                                  XML_ErrorString(XML_GetErrorCode(parser.get())) + ", regel " +
                                  std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")");
        }
        done += length;
    } while (done < xml.size());
    if (!scanner.seen_worksheet) throw PackageXmlError("het onderdeel is geen werkblad");
    // A start tag that was met has a nonzero length, so zero means there was none.
    if (scanner.layout.sheet_data.length == 0) throw PackageXmlError("het werkblad heeft geen sheetData");

    SheetLayout layout = std::move(scanner.layout);
    layout.legacy_drawing_insert = scanner.legacy_insert.value_or(xml.size());
    if (scanner.pending_sheet_view) {
        const TagPosition& tag = *scanner.pending_sheet_view;
        const std::string_view text = xml.substr(tag.offset, tag.length);
        // The span is relative to the tag and is shifted to the whole text: a tag at 200 with span
        // (40, 1) gives (240, 1).
        if (const auto span = attribute_value_span(text, "tabSelected"))
            layout.tab_selected_value = std::make_pair(tag.offset + span->first, span->second);
    }
    return layout;
}

}  // namespace fiche
