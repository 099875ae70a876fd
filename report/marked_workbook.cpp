/*
 * Produces a copy of a workbook in which failing cells are filled and annotated and a new first
 * sheet lists the failures. write_marked_workbook checks the limit and hands over to MarkedCopy,
 * whose build() runs the steps in a fixed order. Changed parts collect in replaced_ and new ones
 * in added_, while relationships and content types are edited as documents and turned into text
 * near the end. The target is opened in the last step, after every changed part has been built in
 * memory.
 */
#include "report/marked_workbook.h"

// How the copy is made. The workbook part and its relationships give every
// sheet's name and part; the failures are grouped per sheet part. A sheet
// with marks is scanned once for the byte positions of its marked rows and
// cells and spliced (mark_sheet_xml); its notes go into its comments part and
// VML drawing, existing ones merged, new ones added with their relationships
// and content types. The styles part gets the marked copies of the cell
// styles. The workbook part gets the overview sheet as its first sheet, with
// the sheet-local defined names and the active tab moved along. Every other
// entry is copied as its stored compressed bytes.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <map>
#include <set>

#include "platform/atomic_file.h"
#include "platform/output_error.h"
#include "platform/paths.h"
#include "xlsx/package_xml_scan.h"
#include "xlsx/raw_deflate.h"
#include "xlsx/zip_writer.h"
#include "report/cell_notes.h"
#include "report/error_overview.h"
#include "report/marked_styles.h"
#include "report/sheet_layout.h"
#include "report/sheet_marking.h"
#include "report/source_package.h"
#include "report/xml_dom.h"
#include "xlsx/input_error.h"
#include "xlsx/workbook_parts.h"

namespace fiche {
namespace {

constexpr const char* relationships_namespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Relationships::add puts the kind behind this, such as "comments", to get the full type.
constexpr const char* relationship_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* package_relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* worksheet_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* comments_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
constexpr const char* vml_type = "application/vnd.openxmlformats-officedocument.vmlDrawing";
constexpr const char* styles_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* overview_sheet_name = "Fouten";

// A count as a Belgian reader writes it: 10000 as "10.000".
std::string with_thousands(std::size_t count) {
    // Works from the right, so dots already inserted do not shift the places still to come:
    // 1234567 becomes "1234.567" and then "1.234.567".
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
    return digits;
}

// A styles part for a workbook that has none: one font, the two reserved
// fills, one border and the default cell style.
constexpr const char* minimal_styles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Part names and sheet names ignore case in a workbook, so they are compared in this form. It
// works byte by byte, and the cast is needed because tolower is undefined for negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Used to match relationship types by their ending, which accepts both the transitional and the
// strict form of a type. The slash in the suffix keeps longer names apart: "/threadedComment" does
// not pass for "/comments".
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Keeps the closing slash, so that a file name can be put right behind it. "xl/workbook.xml" gives
// "xl/", and a name without a slash gives an empty string.
std::string folder_of(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string file_of(std::string_view part) {
    const auto slash = part.rfind('/');
    return std::string(slash == std::string_view::npos ? part : part.substr(slash + 1));
}

// A rewritten line sheet is the bulk of the copy; zlib's fastest level
// deflates it about twice as fast as its usual one for a slightly larger file.
constexpr std::size_t large_part_bytes = std::size_t{1} << 20;
constexpr int large_part_deflate_level = 1;

// Returns the deflated bytes and sets `crc` on the side. The output arrives in blocks through the
// callback, and it is complete after finish().
std::string compress(std::string_view text, std::uint32_t& crc) {
    std::string out;
    RawDeflate deflate([&out](std::string_view block) { out.append(block); },
                       text.size() >= large_part_bytes ? large_part_deflate_level : RawDeflate::default_level);
    deflate.write(text);
    deflate.finish();
    crc = deflate.crc32();
    return out;
}

// Runs `work` on a part; a part it cannot use becomes an InputError naming
// the workbook and the part.
template <typename Work>
auto guarded(const std::filesystem::path& workbook, const std::string& part, Work&& work) {
    // PackageXmlError alone is translated; other exceptions and the result of `work` pass through
    // unchanged.
    try {
        return work();
    } catch (const PackageXmlError& e) {
        throw InputError("De werkmap " + utf8_of(workbook) + " kan niet gekopieerd worden: onderdeel " + part + ": " +
                         e.what() + ".");
    }
}

// A relationships part being edited.
struct Relationships {
    std::string part;
    pugi::xml_document document;
    // Whoever edits the document has to set this. finish_relationships skips a part without it, so
    // a part created just to be looked up leaves no trace in the copy.
    bool changed = false;
    bool is_new = false;

    pugi::xml_node root() const { return document.document_element(); }

    // (id, type, resolved target) of each internal relationship.
    template <typename Visit>
    void each(const std::string& source, Visit&& visit) const {
        // `source` is the part that owns the relationships, because targets are relative to it.
        // External ones are skipped, as they name nothing inside the package. The node given to
        // `visit` is a handle on this document, so a caller can keep it and change the
        // relationship later, as add_notes does.
        for (pugi::xml_node node : root().children()) {
            if (node.type() != pugi::node_element || local_name_of(node.name()) != "Relationship") continue;
            if (std::string_view(node.attribute("TargetMode").as_string()) == "External") continue;
            visit(node, std::string(node.attribute("Id").as_string()), std::string(node.attribute("Type").as_string()),
                  resolve_relationship_target(source, node.attribute("Target").as_string()));
        }
    }

    std::string add(std::string_view kind, const std::string& target) {
        // Ids are gathered from all relationships, external ones too, since an id must be unique
        // in the whole part. The first free one of rIdMark1, rIdMark2 and so on is taken. The
        // target is written as given, so it has to be relative to the folder of the owning part.
        std::set<std::string> ids;
        for (pugi::xml_node node : root().children()) ids.insert(node.attribute("Id").as_string());
        std::string id;
        for (int n = 1;; ++n) {
            id = "rIdMark" + std::to_string(n);
            if (ids.count(id) == 0) break;
        }
        const std::string p = prefix_of(root().name());
        pugi::xml_node node = root().append_child((p + "Relationship").c_str());
        node.append_attribute("Id") = id.c_str();
        node.append_attribute("Type") = (relationship_base + std::string(kind)).c_str();
        node.append_attribute("Target") = target.c_str();
        changed = true;
        return id;
    }
};

// A worksheet whose part is present in the package; read_workbook leaves the others out.
struct SheetEntry {
    std::string name;
    std::string part;
};

// What one sheet part gets: its marked cells and the text of their notes.
struct SheetWork {
    // Both members hold the same cells. Several failures on one cell thus end up as one mark and
    // one note, whose lines follow the order of the failures.
    std::set<CellAt> cells;
    std::map<CellAt, std::vector<std::string>> note_lines;
};

// Holds the state of one copy while it is being made. build() adds to the collected parts and does
// not reset them, so an object serves for a single copy.
class MarkedCopy {
public:
    MarkedCopy(const std::filesystem::path& workbook, const std::filesystem::path& target)
        : workbook_file_(workbook), target_(target), source_(workbook) {
        // Lower case lets new_part_name also avoid names that differ in case alone.
        for (const StoredEntry& entry : source_.entries()) names_.insert(lower(entry.name));
    }

    void build(const std::vector<MarkedFailure>& failures) {
        // Comes first: it fills the sheet list, the documents and the styles part that the later
        // steps use.
        read_workbook();
        std::vector<OverviewRow> overview;
        overview.reserve(failures.size());
        std::map<std::string, SheetWork> work;
        for (const MarkedFailure& failure : failures) {
            // Null when the workbook has no such sheet. The failure then marks nothing but still
            // gets its row in the overview.
            const SheetEntry* sheet = find_sheet(failure.sheet);
            OverviewRow row;
            row.field = failure.field;
            row.value = failure.value;
            for (const std::string& message : failure.messages) {
                if (!row.message.empty()) row.message += "; ";
                row.message += message;
            }
            if (sheet != nullptr) {
                row.sheet = sheet->name;
                for (const MarkedCell& cell : failure.cells) {
                    // A cell outside the limits of a sheet gets no mark, note or link, though the
                    // failure keeps its overview row. Columns count from 0 here and from 1 in
                    // CellAt: row 17, column 3 becomes {17, 4}, which is D17.
                    if (cell.row < 1 || cell.row > 1048576 || cell.column < 0 || cell.column >= 16384) continue;
                    const CellAt at{cell.row, cell.column + 1};
                    row.cells.push_back(at);
                    // Only a sheet with a marked cell is changed.
                    SheetWork& sheet_work = work[sheet->part];
                    sheet_work.cells.insert(at);
                    auto& lines = sheet_work.note_lines[at];
                    for (const std::string& message : failure.messages) lines.push_back(message);
                    // Without messages the note would be empty, so it shows the field instead.
                    if (failure.messages.empty()) lines.push_back(failure.field);
                }
            } else if (const auto* name = std::get_if<std::string>(&failure.sheet)) {
                row.sheet = *name;
            }
            overview.push_back(std::move(row));
        }

        // Scan the marked sheets first: their cells' styles decide the marked styles.
        std::map<std::string, std::pair<std::string, SheetLayout>> scanned;
        std::map<std::string, std::map<CellAt, int>> cell_styles;  // per sheet part
        std::set<int> used_styles;
        for (const auto& [part, sheet_work] : work) {
            std::set<std::int64_t> rows;
            for (const CellAt& at : sheet_work.cells) rows.insert(at.first);
            std::string xml = read_sheet(part);
            SheetLayout layout = guarded(workbook_file_, part, [&] { return scan_sheet_layout(xml, rows); });
            auto& styles_here = cell_styles[part] = existing_styles(layout, sheet_work.cells);
            // One set for all sheets, because they share the styles part and it is rewritten once.
            for (const auto& [at, style] : styles_here) used_styles.insert(style);
            scanned.emplace(part, std::make_pair(std::move(xml), std::move(layout)));
        }
        const MarkedStyles styles = mark_styles(used_styles);

        for (auto& [part, text_and_layout] : scanned) {
            auto& [xml, layout] = text_and_layout;
            const SheetWork& sheet_work = work.at(part);
            SheetMarks marks;
            // Neither lookup can miss: existing_styles has an entry for every marked cell, and
            // each style in it went into used_styles.
            for (const auto& [at, style] : cell_styles.at(part)) marks.cell_styles[at] = styles.marked_of.at(style);
            // Has to come before the splice, because the id of a new drawing relationship goes
            // into the sheet's text.
            marks.legacy_drawing_id = add_notes(part, layout, sheet_work);
            marks.deselect_tab = true;
            replace(part, mark_sheet_xml(xml, layout, marks));
            xml = std::string();  // a line sheet can be large: hold one copy, not two
        }
        deselect_other_sheets(scanned);
        add_overview(overview, styles);
        // From here on no relationship is added. The content types follow after the last part that
        // registers a type, since a part added later would be missing from their text.
        finish_relationships();
        replace_dom(content_types_part_, content_types_);
        write();
    }

private:
    pugi::xml_document load(const std::string& part) {
        const std::string text = source_.parts().read_part(part, PartKind::Small);
        return guarded(workbook_file_, part, [&] { return load_xml_dom(text, "het onderdeel"); });
    }

    Relationships& relationships_of(const std::string& source) {
        // Loads a relationships part on first use and gives back the same object afterwards, so
        // edits made in different steps add up. The reference stays valid when other parts are
        // loaded later, because std::map does not move its elements.
        const std::string part = relationships_part_of(source);
        auto found = relationships_.find(part);
        if (found != relationships_.end()) return found->second;
        Relationships& rels = relationships_[part];
        rels.part = part;
        if (source_.parts().contains(part)) {
            rels.document = load(part);
        } else {
            rels.is_new = true;
            rels.document.append_child("Relationships").append_attribute("xmlns") = package_relationships;
        }
        return rels;
    }

    void read_workbook() {
        content_types_part_ = "[Content_Types].xml";
        content_types_ = load(content_types_part_);
        Relationships& root = relationships_of("");
        root.each("", [&](pugi::xml_node, const std::string&, const std::string& type, const std::string& target) {
            // The first match whose part exists wins. Without one, the usual path is tried below.
            if (workbook_part_.empty() && ends_with(type, "/officeDocument") && source_.parts().contains(target))
                workbook_part_ = target;
        });
        if (workbook_part_.empty()) workbook_part_ = "xl/workbook.xml";
        workbook_doc_ = load(workbook_part_);
        Relationships& rels = relationships_of(workbook_part_);
        std::map<std::string, std::pair<std::string, std::string>> by_id;  // id -> type, part
        rels.each(workbook_part_, [&](pugi::xml_node, const std::string& id, const std::string& type,
                                      const std::string& target) {
            by_id[id] = {type, target};
            if (ends_with(type, "/styles") && source_.parts().contains(target)) styles_part_ = target;
        });
        const pugi::xml_node sheets = child_with_local_name(workbook_doc_.document_element(), "sheets");
        for (pugi::xml_node sheet : sheets.children()) {
            if (sheet.type() != pugi::node_element || local_name_of(sheet.name()) != "sheet") continue;
            // Names and ids are taken from all sheets, chart sheets included, because those of the
            // overview must not clash with any. The checks below then keep the worksheets alone.
            // In a workbook with a worksheet, a chart sheet and another worksheet, index 1 in
            // find_sheet is therefore the last of the three.
            sheet_names_.insert(lower(sheet.attribute("name").as_string()));
            max_sheet_id_ = std::max(max_sheet_id_, sheet.attribute("sheetId").as_llong());
            const auto found = by_id.find(attribute_with_local_name(sheet, "id").as_string());
            if (found == by_id.end() || !ends_with(found->second.first, "/worksheet")) continue;
            if (!source_.parts().contains(found->second.second)) continue;
            worksheets_.push_back(SheetEntry{sheet.attribute("name").as_string(), found->second.second});
        }
    }

    const SheetEntry* find_sheet(const std::variant<int, std::string>& which) const {
        if (const int* index = std::get_if<int>(&which)) {
            if (*index < 0 || static_cast<std::size_t>(*index) >= worksheets_.size()) return nullptr;
            return &worksheets_[static_cast<std::size_t>(*index)];
        }
        const std::string& name = std::get<std::string>(which);
        // An exact match goes first, so that an earlier sheet differing in case alone does not win
        // from the one that was named.
        for (const SheetEntry& sheet : worksheets_)
            if (sheet.name == name) return &sheet;
        for (const SheetEntry& sheet : worksheets_)
            if (lower(sheet.name) == lower(name)) return &sheet;
        return nullptr;
    }

    // The style index of each marked cell as the sheet has it; 0 (the
    // default style) for a cell the sheet does not hold or holds unstyled.
    static std::map<CellAt, int> existing_styles(const SheetLayout& layout, const std::set<CellAt>& cells) {
        std::map<CellAt, int> styles;
        // Gives the result an entry for every marked cell, also for those in rows the sheet lacks;
        // build() counts on that.
        for (const CellAt& at : cells) styles[at] = 0;
        for (const ScannedRow& row : layout.rows) {
            for (const ScannedCell& cell : row.cells) {
                const auto found = styles.find({row.number, cell.column});
                if (found == styles.end() || cell.style.empty()) continue;
                int style = 0;
                const auto parsed = std::from_chars(cell.style.data(), cell.style.data() + cell.style.size(), style);
                // A style that is negative or does not start with a number leaves the cell at 0.
                if (parsed.ec == std::errc() && style >= 0) found->second = style;
            }
        }
        return styles;
    }

    MarkedStyles mark_styles(const std::set<int>& used) {
        // An existing styles part is replaced in place. A new one also needs a content type and a
        // relationship from the workbook, through which readers find it.
        if (!styles_part_.empty()) {
            const std::string text = source_.parts().read_part(styles_part_, PartKind::Small);
            MarkedStyles styles = guarded(workbook_file_, styles_part_, [&] { return add_marked_styles(text, used); });
            replace(styles_part_, styles.xml);
            return styles;
        }
        MarkedStyles styles = add_marked_styles(minimal_styles, used);
        // Under its usual name when that is free: some readers look only there.
        styles_part_ = folder_of(workbook_part_) + "styles.xml";
        // An entry the workbook does not refer to can hold the name already. insert() then returns
        // false and a numbered name is taken, such as xl/styles_marked1.xml.
        if (!names_.insert(lower(styles_part_)).second) styles_part_ = new_part_name(folder_of(workbook_part_), "styles", ".xml");
        add_part(styles_part_, styles.xml, styles_type);
        relationships_of(workbook_part_).add("styles", file_of(styles_part_));
        return styles;
    }

    // Adds the notes of one sheet; returns the id of a new drawing relationship
    // when the sheet needs a <legacyDrawing> element for it.
    std::optional<std::string> add_notes(const std::string& sheet_part, const SheetLayout& layout,
                                         const SheetWork& sheet_work) {
        std::vector<CellNote> notes;
        // The map gives one note per cell, by row and then by column, with its messages on
        // separate lines.
        for (const auto& [at, lines] : sheet_work.note_lines) {
            CellNote note{at.first, at.second, {}};
            for (const std::string& line : lines) {
                if (!note.text.empty()) note.text += "\n";
                note.text += line;
            }
            notes.push_back(std::move(note));
        }

        Relationships& rels = relationships_of(sheet_part);
        std::string comments_part;
        std::string drawing_part;
        pugi::xml_node drawing_node;
        rels.each(sheet_part, [&](pugi::xml_node node, const std::string& id, const std::string& type,
                                  const std::string& target) {
            if (comments_part.empty() && ends_with(type, "/comments") && source_.parts().contains(target))
                comments_part = target;
            // The comments part is recognised by its type, but the drawing by the id the sheet
            // itself mentions. A drawing_node without a drawing_part therefore means that the
            // relationship exists and its part does not.
            if (!layout.legacy_drawing_id.empty() && id == layout.legacy_drawing_id) {
                drawing_node = node;
                if (source_.parts().contains(target)) drawing_part = target;
            }
        });

        // Stays empty when the sheet had no comments part, and then every note gets a shape.
        std::set<CellAt> commented_before;
        if (!comments_part.empty()) {
            const std::string text = source_.parts().read_part(comments_part, PartKind::Small);
            replace(comments_part,
                    guarded(workbook_file_, comments_part, [&] { return merged_comments_part(text, notes, commented_before); }));
        } else {
            comments_part = new_part_name(folder_of(sheet_part), "comments", ".xml");
            add_part(comments_part, new_comments_part(notes), comments_type);
            // The new part lies in the folder of the sheet, so its file name alone is the relative
            // target.
            rels.add("comments", file_of(comments_part));
        }

        std::vector<CellAt> new_shapes;
        // A cell that had a note is left out, or an existing drawing would get a second box for
        // it.
        for (const CellNote& note : notes)
            if (commented_before.count({note.row, note.column}) == 0) new_shapes.emplace_back(note.row, note.column);

        if (!drawing_part.empty()) {
            const std::string text = source_.parts().read_part(drawing_part, PartKind::Small);
            replace(drawing_part, guarded(workbook_file_, drawing_part, [&] { return notes_drawing_with_shapes(text, new_shapes); }));
            // The sheet already refers to this drawing, so its text needs no new element.
            return std::nullopt;
        }
        // A new drawing shows every note of the sheet, also those it had
        // without a drawing.
        std::vector<CellAt> shapes(commented_before.begin(), commented_before.end());
        shapes.insert(shapes.end(), new_shapes.begin(), new_shapes.end());
        drawing_part = new_part_name(folder_of(sheet_part), "vmlDrawing", ".vml");
        // The counter goes up with each new drawing, which moves the first shape id on by 1024:
        // block 100 starts at 102401 and block 101 at 103425. No content type is passed, as the
        // default for the extension covers the part.
        add_part(drawing_part, new_notes_drawing(shapes, next_drawing_block_++), nullptr);
        add_default_content_type("vml", vml_type);
        if (drawing_node) {
            // The sheet names a drawing that its package lacks: point it to the new one.
            drawing_node.attribute("Target") = file_of(drawing_part).c_str();
            // The node was changed directly and not through add(), so the flag has to be set here.
            rels.changed = true;
            return std::nullopt;
        }
        return rels.add("vmlDrawing", file_of(drawing_part));
    }

    // A sheet read whole to be spliced, within the copy's limit.
    std::string read_sheet(const std::string& part) const {
        // The size is checked before anything is unpacked, so a sheet over the limit does not take
        // up the memory first. The shift by 20 turns bytes into whole MiB, rounded down.
        const std::uint64_t size = source_.parts().part_size(part);
        if (size > max_marked_sheet_bytes) {
            throw MarkedCopyTooLarge("het blad " + part + " is uitgepakt " + std::to_string(size >> 20) +
                                     " MiB groot, te groot om het gemarkeerd te kopiëren");
        }
        return source_.parts().read_part(part, PartKind::Worksheet);
    }

    // The overview becomes the active sheet, so no other sheet may stay selected
    // (two selected tabs would group the sheets).
    void deselect_other_sheets(const std::map<std::string, std::pair<std::string, SheetLayout>>& done) {
        for (const SheetEntry& sheet : worksheets_) {
            // Marked sheets lost their selection in their own splice, and a part rewritten once
            // must not be started again from the source.
            if (done.count(sheet.part) != 0 || replaced_.count(lower(sheet.part)) != 0) continue;
            const std::string xml = read_sheet(sheet.part);
            // The sheet views stand before the data, so searching the head spares a full scan for
            // sheets without the attribute. If "sheetData" is not found, the whole text is
            // searched.
            const auto data = xml.find("sheetData");
            if (xml.substr(0, data).find("tabSelected") == std::string::npos) continue;
            const SheetLayout layout = guarded(workbook_file_, sheet.part, [&] { return scan_sheet_layout(xml, {}); });
            // The word can also occur in the head in another role; what counts is the value the
            // scan found.
            if (!layout.tab_selected_value) continue;
            SheetMarks marks;
            marks.deselect_tab = true;
            replace(sheet.part, mark_sheet_xml(xml, layout, marks));
        }
    }

    std::string overview_name() const {
        // Tries "Fouten", then "Fouten (2)", "Fouten (3)" and so on, ignoring case, so a sheet
        // called "fouten" also forces a number.
        std::string name = overview_sheet_name;
        for (int n = 2; sheet_names_.count(lower(name)) != 0; ++n) name = std::string(overview_sheet_name) + " (" + std::to_string(n) + ")";
        return name;
    }

    void add_overview(const std::vector<OverviewRow>& rows, const MarkedStyles& styles) {
        const std::string part = new_part_name(folder_of(workbook_part_) + "worksheets/", "fouten", ".xml");
        add_part(part, overview_sheet_xml(rows, styles.heading, styles.link, true), worksheet_type);
        // Relationship targets of the workbook are relative to its folder:
        // xl/worksheets/fouten_marked1.xml is written as worksheets/fouten_marked1.xml.
        const std::string id = relationships_of(workbook_part_).add("worksheet", part.substr(folder_of(workbook_part_).size()));

        pugi::xml_node root = workbook_doc_.document_element();
        const std::string p = prefix_of(root.name());
        pugi::xml_node sheets = child_with_local_name(root, "sheets");
        if (!sheets) throw InputError("De werkmap " + utf8_of(workbook_file_) + " heeft geen bladenlijst.");
        // Placed before the first sheet element, as the order of these elements is the order of
        // the tabs.
        pugi::xml_node first = child_with_local_name(sheets, "sheet");
        pugi::xml_node sheet = first ? sheets.insert_child_before((p + "sheet").c_str(), first)
                                     : sheets.append_child((p + "sheet").c_str());
        sheet.append_attribute("name") = overview_name().c_str();
        // One above the highest id in use, so it is unique whatever gaps the workbook has.
        sheet.append_attribute("sheetId") = static_cast<long long>(max_sheet_id_ + 1);
        // The relationship id under the prefix the workbook uses for it.
        std::string id_name = first ? std::string(attribute_with_local_name(first, "id").name()) : std::string();
        // When there is no sheet to copy the prefix from, or its id has none, the new element
        // declares the prefix itself.
        if (id_name.find(':') == std::string::npos) {
            sheet.append_attribute("xmlns:r") = relationships_namespace;
            id_name = "r:id";
        }
        sheet.append_attribute(id_name.c_str()) = id.c_str();

        // Sheet-local names count sheets by position: the new first sheet moves them on.
        for (pugi::xml_node name : child_with_local_name(root, "definedNames").children()) {
            pugi::xml_attribute local = name.attribute("localSheetId");
            // A name that belonged to sheet 0 now belongs to sheet 1. Names without the attribute
            // are valid in the whole workbook and stay as they are.
            if (local) local = local.as_llong() + 1;
        }
        // The overview is the sheet shown on opening.
        for (pugi::xml_node view : child_with_local_name(root, "bookViews").children()) {
            if (view.type() != pugi::node_element) continue;
            pugi::xml_attribute active = view.attribute("activeTab");
            if (!active) active = view.append_attribute("activeTab");
            active = 0;
            // This attribute tells which tab is the first in view. Left in place, it could scroll
            // the overview out of sight.
            view.remove_attribute("firstSheet");
        }
        replace_dom(workbook_part_, workbook_doc_);
    }

    void finish_relationships() {
        for (auto& [part, rels] : relationships_) {
            if (!rels.changed) continue;
            if (rels.is_new) {
                // A part started in memory has no XML declaration yet; one that was loaded is
                // written back as it is.
                pugi::xml_node decl = rels.document.prepend_child(pugi::node_declaration);
                decl.append_attribute("version") = "1.0";
                decl.append_attribute("encoding") = "UTF-8";
                decl.append_attribute("standalone") = "yes";
                add_part(part, xml_dom_text(rels.document), nullptr);
            } else {
                replace_dom(part, rels.document);
            }
        }
    }

    std::string new_part_name(const std::string& folder, const std::string& stem, const std::string& extension) {
        // Inserting the name also reserves it, so two calls cannot return the same one even before
        // the part is added.
        for (int n = 1;; ++n) {
            const std::string name = folder + stem + "_marked" + std::to_string(n) + extension;
            if (names_.insert(lower(name)).second) return name;
        }
    }

    void add_part(const std::string& part, std::string text, const char* content_type) {
        // The name may have been reserved before, in which case this changes nothing. A null
        // content type is for parts whose type follows from their extension.
        names_.insert(lower(part));
        added_.emplace_back(part, std::move(text));
        if (content_type != nullptr) {
            pugi::xml_node root = content_types_.document_element();
            pugi::xml_node override_node = root.append_child((prefix_of(root.name()) + "Override").c_str());
            // Part names in the content types start with a slash, unlike the entry names in the
            // archive.
            override_node.append_attribute("PartName") = ("/" + part).c_str();
            override_node.append_attribute("ContentType") = content_type;
        }
    }

    void add_default_content_type(const std::string& extension, const char* content_type) {
        pugi::xml_node root = content_types_.document_element();
        // A default that is there already is kept, so calling this for each new drawing adds one
        // element at most.
        for (pugi::xml_node node : root.children())
            if (local_name_of(node.name()) == "Default" && lower(node.attribute("Extension").as_string()) == extension) return;
        pugi::xml_node first = root.first_child();
        pugi::xml_node node = first ? root.insert_child_before((prefix_of(root.name()) + "Default").c_str(), first)
                                    : root.append_child((prefix_of(root.name()) + "Default").c_str());
        node.append_attribute("Extension") = extension.c_str();
        node.append_attribute("ContentType") = content_type;
    }

    // write() looks this text up by the name of a source entry, so a part the source does not have
    // must go through add_part or it would not be written. A second call for the same part
    // overwrites the first text.
    void replace(const std::string& part, std::string text) { replaced_[lower(part)] = std::move(text); }
    void replace_dom(const std::string& part, const pugi::xml_document& document) { replace(part, xml_dom_text(document)); }

    void write_text_entry(ZipWriter& zip, const std::string& name, const std::string& text, std::int64_t mtime) const {
        ZipEntryHeader header;
        header.name = name;
        header.method = 8;
        // Method 8 is deflate. This call also fills in the checksum, so it has to come before the
        // header is handed to begin_entry.
        const std::string compressed = compress(text, header.crc32);
        header.compressed_size = compressed.size();
        header.uncompressed_size = text.size();
        to_dos_time(mtime, header.dos_time, header.dos_date);
        zip.begin_entry(header);
        zip.write_data(compressed);
        zip.end_entry();
    }

    void write() {
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        AtomicFile file(target_);
        ZipWriter zip([&file](std::string_view bytes) { file.write(bytes); });
        // Entries keep their order and the spelling of their names from the source; the new parts
        // follow behind them.
        for (const StoredEntry& entry : source_.entries()) {
            const auto changed = replaced_.find(lower(entry.name));
            if (changed != replaced_.end()) write_text_entry(zip, entry.name, changed->second, now);
            else source_.copy_entry(entry, zip, target_);
        }
        for (const auto& [name, text] : added_) write_text_entry(zip, name, text, now);
        zip.finish();
        // Comes after finish(), which completes the archive. An exception on the way here leaves
        // the file uncommitted.
        file.commit();
    }

    std::filesystem::path workbook_file_;  // the user's workbook, for messages
    std::filesystem::path target_;
    SourcePackage source_;
    std::set<std::string> names_;  // part names in use, lower case
    std::string content_types_part_;
    pugi::xml_document content_types_;
    std::string workbook_part_;
    pugi::xml_document workbook_doc_;
    std::map<std::string, Relationships> relationships_;  // by relationships part
    std::string styles_part_;
    std::vector<SheetEntry> worksheets_;  // in workbook order
    std::set<std::string> sheet_names_;   // every sheet's name, lower case
    long long max_sheet_id_ = 0;
    // Shape id blocks of new drawings, above those spreadsheet programs use.
    int next_drawing_block_ = 100;
    std::map<std::string, std::string> replaced_;  // lower-case part name -> new text
    // A list and not a map, so the new parts are written in the order in which they were added.
    std::vector<std::pair<std::string, std::string>> added_;
};

}  // namespace

std::filesystem::path marked_workbook_path(const std::filesystem::path& workbook) {
    std::filesystem::path marked = workbook;
    // The ending is appended and not set with replace_extension, which would cut a stem at its
    // last dot: "fiches.v2.xlsx" has to give "fiches.v2_FOUTEN.xlsx". The result ends in .xlsx
    // whatever the extension of the workbook was.
    marked.replace_filename(workbook.stem());
    marked += "_FOUTEN.xlsx";
    return marked;
}

void write_marked_workbook(const std::filesystem::path& workbook, const std::vector<MarkedFailure>& failures,
                           const std::filesystem::path& target) {
    // Checked before the workbook is opened. MarkedFailureList stops at one failure above the
    // maximum, which is just enough to be refused here. Exactly the maximum still gets a copy.
    if (failures.size() > max_marked_failures) {
        throw MarkedCopyTooLarge("het werkboek heeft meer dan " + with_thousands(max_marked_failures) + " fouten");
    }
    MarkedCopy copy(workbook, target);
    copy.build(failures);
}

}  // namespace fiche
