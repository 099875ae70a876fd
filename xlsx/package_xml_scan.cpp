/*
 * Runs expat once over each package part and collects the facts and byte offsets that later
 * splicing relies on. Each scan function builds a Scan subclass, calls run once and takes the
 * collected facts out of it. Inside run, static callbacks turn expat's user pointer back into the
 * Scan and call the virtual start and end with the element's depth, the root being 0. A handler
 * that meets something unacceptable calls stop, and run turns the stored message into a
 * PackageXmlError once expat has returned.
 */
#include "xlsx/package_xml_scan.h"

#include <charconv>
#include <climits>
#include <expat.h>
#include <memory>

#include "xlsx/sheet_limits.h"

namespace fiche {
namespace {

// With namespace triplets on, expat names an element "uri|local|prefix",
// "uri|local" in a default namespace, or "local" outside any namespace.
struct QName {
    // The three views point into the string expat passed to the callback, so a scan that keeps a
    // name must copy it, as prefix_of does.
    std::string_view uri;
    std::string_view local;
    std::string_view prefix;
};

// Counts separators: "u|row|x" gives uri "u", local "row", prefix "x"; "u|row" leaves the prefix
// empty, and plain "row" leaves uri and prefix empty.
QName split_name(const char* name) {
    const std::string_view s(name);
    const auto first = s.find('|');
    if (first == std::string_view::npos) return {{}, s, {}};
    const auto second = s.find('|', first + 1);
    if (second == std::string_view::npos) return {s.substr(0, first), s.substr(first + 1), {}};
    return {s.substr(0, first), s.substr(first + 1, second - first - 1), s.substr(second + 1)};
}

// Includes the colon, so callers can put the result directly before a local name whether or not
// there is a prefix.
std::string prefix_of(const QName& q) { return q.prefix.empty() ? std::string() : std::string(q.prefix) + ":"; }

// The value of the attribute with this local name; `namespaced` asks for one
// in some namespace (r:id), otherwise one outside any namespace (ref, r).
const char* attribute(const char** atts, std::string_view local, bool namespaced = false) {
    // Expat passes names and values alternately, closed by a null pointer, hence the step of two.
    for (int i = 0; atts[i] != nullptr; i += 2) {
        const QName q = split_name(atts[i]);
        // An unprefixed attribute is in no namespace even under a default xmlns, so an empty uri
        // tells a plain id from r:id.
        if (q.local == local && q.uri.empty() != namespaced) return atts[i + 1];
    }
    return nullptr;
}

// Folds only ASCII letters, independent of the locale; that is enough for an encoding name such as
// "utf-8".
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Lets unique_ptr release the parser on every way out of run, including the throws.
struct ParserFree {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// One pass of expat over a whole part held in memory, so that its byte
// indices are offsets into that text. Handlers never throw through expat:
// they stop the parser and leave a message.
class Scan {
public:
    virtual ~Scan() = default;

    void run(std::string_view xml, std::string_view what) {
        // XML_Parse takes its length as an int, so a larger part has to be refused before the cast
        // below.
        if (xml.size() > static_cast<std::size_t>(INT_MAX)) throw PackageXmlError(std::string(what) + " is te groot");
        xml_ = xml;
        // The encoding given here overrides the document's own declaration, so
        // a part that is not UTF-8 fails as malformed instead of being decoded.
        parser_.reset(XML_ParserCreateNS("UTF-8", '|'));
        if (!parser_) throw std::bad_alloc();
        XML_Parser p = parser_.get();
        XML_SetReturnNSTriplet(p, XML_TRUE);
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, &Scan::on_start, &Scan::on_end);
        XML_SetStartDoctypeDeclHandler(p, &Scan::on_doctype);
        XML_SetEntityDeclHandler(p, &Scan::on_entity);
        XML_SetXmlDeclHandler(p, &Scan::on_xml_decl);
        // The final flag is set because this one call holds the whole part; a document that breaks
        // off early is therefore an error here.
        const auto status = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
        if (status != XML_STATUS_OK) {
            // A stopped parse also ends in an error status, so the handler's own message goes
            // before expat's generic one.
            if (!message_.empty()) throw PackageXmlError(std::string(what) + " " + message_);
            throw PackageXmlError(std::string(what) + " is geen geldige XML (regel " +
                                  std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
                                  XML_ErrorString(XML_GetErrorCode(p)) + ")");
        }
        parser_.reset();
    }

protected:
    virtual void start(const QName& name, const char** atts, int depth) = 0;
    virtual void end(const QName&, int) {}

    // Expat may still deliver a callback after being stopped, such as the end of an empty element,
    // so the first message is kept and later ones are dropped. The call returns normally, which is
    // why handlers often return right after it.
    void stop(std::string message) {
        if (message_.empty()) message_ = std::move(message);
        XML_StopParser(parser_.get(), XML_FALSE);
    }

    // Where the current start tag lies in the part.
    TagSpan current_tag() const {
        // Expat's position belongs to the event being handled, so this is only meaningful inside
        // start.
        TagSpan span;
        span.offset = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_.get()));
        span.length = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_.get()));
        // The last two bytes decide: "<sheetData/>" has length 12 and ends in "/>", whereas
        // "<sheetData>" does not.
        span.self_closing = span.length >= 2 && xml_.substr(span.offset + span.length - 2, 2) == "/>";
        return span;
    }
    std::size_t current_offset() const { return static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_.get())); }

private:
    static void on_start(void* self, const XML_Char* name, const XML_Char** atts) {
        auto* scan = static_cast<Scan*>(self);
        // Incremented after use here and decremented before use in on_end, so an element gets the
        // same depth in start and end.
        scan->start(split_name(name), atts, scan->depth_++);
    }
    static void on_end(void* self, const XML_Char* name) {
        auto* scan = static_cast<Scan*>(self);
        scan->end(split_name(name), --scan->depth_);
    }
    static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        // This fires before any declaration inside the DOCTYPE is read, so its message is the one
        // stop keeps.
        static_cast<Scan*>(self)->stop("bevat een DOCTYPE, dat wordt niet aanvaard");
    }
    static void on_entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*) {
        static_cast<Scan*>(self)->stop("bevat een entiteitsdeclaratie, dat wordt niet aanvaard");
    }
    static void on_xml_decl(void* self, const XML_Char*, const XML_Char* encoding, int) {
        // The forced encoding makes expat disregard the declared one, so a part with only ASCII
        // text would parse whatever it declares; the name is checked here instead. It is null when
        // the declaration names no encoding.
        if (encoding != nullptr && !equals_ignoring_case(encoding, "UTF-8")) {
            static_cast<Scan*>(self)->stop(std::string("gebruikt tekencodering ") + encoding + ", enkel UTF-8 wordt ondersteund");
        }
    }

    std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
    // Borrowed from the caller of run and read by current_tag, so the text must outlive the parse.
    std::string_view xml_;
    // Empty as long as no handler has stopped the parse.
    std::string message_;
    int depth_ = 0;
};

class RelationshipsScan final : public Scan {
public:
    std::vector<Relationship> rels;

private:
    void start(const QName& q, const char** atts, int depth) override {
        if (depth == 0 && q.local != "Relationships") stop("heeft geen Relationships-element");
        // Only direct children of the root count; a Relationship nested deeper is ignored.
        if (depth != 1 || q.local != "Relationship") return;
        Relationship r;
        if (const char* v = attribute(atts, "Id")) r.id = v;
        if (const char* v = attribute(atts, "Type")) r.type = v;
        if (const char* v = attribute(atts, "Target")) r.target = v;
        if (const char* v = attribute(atts, "TargetMode")) r.external = std::string_view(v) == "External";
        rels.push_back(std::move(r));
    }
};

class WorkbookScan final : public Scan {
public:
    WorkbookFacts facts;

private:
    void start(const QName& q, const char** atts, int depth) override {
        if (depth == 0) {
            if (q.local != "workbook") stop("heeft geen workbook-element");
            return;
        }
        if (depth == 1 && q.local == "workbookPr") {
            if (const char* v = attribute(atts, "date1904")) {
                const std::string_view value(v);
                // Both spellings of a true XML boolean count; another value, or no attribute,
                // leaves the 1900 system.
                facts.date1904 = value == "1" || value == "true";
            }
        } else if (depth == 1) {
            // Set anew at each child of the root, so a sheet element at depth 2 counts only under
            // sheets.
            in_sheets_ = q.local == "sheets";
        } else if (depth == 2 && in_sheets_ && q.local == "sheet" && facts.first_sheet_rel_id.empty()) {
            // The lookup asks for a namespaced id, so an id without a prefix does not pass for
            // r:id. An empty value is refused as well, because an empty first_sheet_rel_id means
            // that no sheet was found yet.
            const char* id = attribute(atts, "id", true);
            if (id == nullptr || *id == '\0') {
                stop("noemt het onderdeel van het eerste blad niet (r:id ontbreekt)");
                return;
            }
            facts.first_sheet_rel_id = id;
        }
    }
    void end(const QName& q, int depth) override {
        if (depth == 1 && q.local == "sheets") in_sheets_ = false;
    }

    bool in_sheets_ = false;
};

class SheetScan final : public Scan {
public:
    SheetFacts facts;
    bool seen_sheet_data = false;

private:
    void start(const QName& q, const char** atts, int depth) override {
        if (depth == 0) {
            if (q.local != "worksheet") stop("is geen werkblad (worksheet)");
            return;
        }
        if (depth == 1) {
            // The first dimension wins, so tag, prefix and ref come from the same element.
            if (q.local == "dimension" && !facts.dimension) {
                facts.dimension = current_tag();
                facts.dimension_prefix = prefix_of(q);
                if (const char* ref = attribute(atts, "ref")) facts.dimension_ref = ref;
            } else if (q.local == "sheetData") {
                // The facts hold one insertion point, so a second sheetData would make it
                // ambiguous.
                if (seen_sheet_data) {
                    stop("heeft twee keer sheetData");
                    return;
                }
                seen_sheet_data = true;
                in_sheet_data_ = true;
                facts.sheet_data = current_tag();
                facts.prefix = prefix_of(q);
            }
            return;
        }
        if (depth == 2 && in_sheet_data_ && q.local == "row") {
            // A row without r continues from the previous one: after row 7 it is row 8, and the
            // first is row 1.
            std::int64_t row = previous_row_ + 1;
            if (const char* r = attribute(atts, "r")) {
                const std::string_view text(r);
                const auto res = std::from_chars(text.data(), text.data() + text.size(), row);
                // The whole text must be a number in range; "12a", an empty value or an overflow
                // becomes 0, which the range check below rejects.
                if (res.ec != std::errc() || res.ptr != text.data() + text.size()) row = 0;
            }
            if (row < 1 || row > sheet_limits::max_row) {
                stop("heeft een ongeldig rijnummer");
                return;
            }
            previous_row_ = row;
            // Takes the maximum, not the latest, since rows may come out of order: 5, 9, 7 gives
            // 9.
            if (row > facts.last_row) facts.last_row = row;
        }
    }
    void end(const QName& q, int depth) override {
        if (depth == 1 && q.local == "sheetData" && in_sheet_data_) {
            in_sheet_data_ = false;
            // A self-closing element has no end tag to point at, so its offset stays 0.
            if (!facts.sheet_data.self_closing) facts.sheet_data_end = current_offset();
        }
    }

    bool in_sheet_data_ = false;
    // The row that an r-less row follows; unlike last_row it can go down.
    std::int64_t previous_row_ = 0;
};

class StylesScan final : public Scan {
public:
    StylesFacts facts;

private:
    // The collection under the root that is being read, which decides what a depth 2 element
    // means.
    enum class Collection { None, CellXfs, Fonts, Fills, Borders, CellStyleXfs };

    void start(const QName& q, const char**, int depth) override {
        if (depth == 0) {
            if (q.local != "styleSheet") stop("heeft geen styleSheet-element");
            return;
        }
        if (depth == 1) {
            collection_ = Collection::None;
            // Only the first cellXfs is recorded and counted; the entries of a second one fall
            // under None, so the count fits the recorded tag.
            if (q.local == "cellXfs" && !facts.cell_xfs) {
                collection_ = Collection::CellXfs;
                facts.cell_xfs = current_tag();
                facts.cell_xfs_prefix = prefix_of(q);
            } else if (q.local == "fonts") {
                collection_ = Collection::Fonts;
            } else if (q.local == "fills") {
                collection_ = Collection::Fills;
            } else if (q.local == "borders") {
                collection_ = Collection::Borders;
            } else if (q.local == "cellStyleXfs") {
                collection_ = Collection::CellStyleXfs;
            }
            return;
        }
        if (depth != 2) return;
        switch (collection_) {
            case Collection::CellXfs:
                // Counts the elements themselves and not the count attribute, because the result
                // serves as the index of the style appended later.
                if (q.local == "xf") ++facts.cell_xf_count;
                break;
            // Once true it stays true, so one matching child is enough.
            case Collection::Fonts: facts.has_font = facts.has_font || q.local == "font"; break;
            case Collection::Fills: facts.has_fill = facts.has_fill || q.local == "fill"; break;
            case Collection::Borders: facts.has_border = facts.has_border || q.local == "border"; break;
            case Collection::CellStyleXfs: facts.has_cell_style_xf = facts.has_cell_style_xf || q.local == "xf"; break;
            case Collection::None: break;
        }
    }
    void end(const QName& q, int depth) override {
        if (depth != 1) return;
        // Collection::CellXfs is set only together with facts.cell_xfs, so the optional holds a
        // value here.
        if (collection_ == Collection::CellXfs && q.local == "cellXfs" && !facts.cell_xfs->self_closing) {
            facts.cell_xfs_end = current_offset();
        }
        collection_ = Collection::None;
    }

    Collection collection_ = Collection::None;
};

}  // namespace

std::vector<Relationship> scan_relationships(std::string_view xml) {
    RelationshipsScan scan;
    scan.run(xml, "een relatiedeel");
    // A member of a local is not moved implicitly on return, so the move spares a copy of the
    // vector.
    return std::move(scan.rels);
}

WorkbookFacts scan_workbook(std::string_view xml) {
    WorkbookScan scan;
    scan.run(xml, "het werkmapdeel");
    // The parse succeeds without a sheet too, so its absence shows only afterwards.
    if (scan.facts.first_sheet_rel_id.empty()) throw PackageXmlError("de werkmap heeft geen bladen");
    return scan.facts;
}

SheetFacts scan_sheet(std::string_view xml) {
    SheetScan scan;
    scan.run(xml, "het eerste blad");
    if (!scan.seen_sheet_data) throw PackageXmlError("het eerste blad heeft geen sheetData");
    return scan.facts;
}

StylesFacts scan_styles(std::string_view xml) {
    StylesScan scan;
    scan.run(xml, "het stijlendeel");
    return scan.facts;
}

}  // namespace fiche
