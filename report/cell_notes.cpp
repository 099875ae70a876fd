/*
 * Builds the XML text of the two parts that show notes on a sheet, either from nothing or by
 * extending a part the sheet has already. The comments part carries the text of each note and the
 * VML drawing carries a hidden box for each cell, so both have to cover the same cells. A merge of
 * comments therefore runs first: it reports which cells had a note, and the caller derives from
 * that which shapes are still to be drawn. No state is kept between calls.
 */
#include "report/cell_notes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "xlsx/package_xml_scan.h"
#include "report/xml_dom.h"
#include "report/sheet_marking.h"
#include "report/xml_pieces.h"
#include "xlsx/cell_reference.h"
#include "xlsx/reader_errors.h"

namespace fiche {
namespace {

constexpr std::string_view main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* note_author = "Controle fiche 281.50";

// The shape type that note shapes use, as spreadsheet programs write it.
constexpr std::string_view note_shape_type =
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
    "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";

// The anchor reads left column, offset, top row, offset, right column, offset, bottom row, offset.
// D17 gives row 16 and column 3, so its box runs from column 4 and row 15 to column 8 and row 21.
// On the first row the top stays at 0 instead of becoming -1.
std::string note_shape(const CellAt& cell, long long shape_id, int z) {
    const std::int64_t row = cell.first - 1;  // VML counts from 0
    const int column = cell.second - 1;
    std::ostringstream out;
    out << "<v:shape id=\"_x0000_s" << shape_id << "\" type=\"#_x0000_t202\" style=\"position:absolute;"
        << "margin-left:59.25pt;margin-top:1.5pt;width:216pt;height:72pt;z-index:" << z
        << ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\">"
        << "<v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
        << "<v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\">"
        << "<div style=\"text-align:left\"></div></v:textbox>"
        << "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/>"
        << "<x:Anchor>" << column + 1 << ", 15, " << (row > 0 ? row - 1 : 0) << ", 10, " << column + 5 << ", 15, "
        << row + 5 << ", 4</x:Anchor><x:AutoFill>False</x:AutoFill>"
        << "<x:Row>" << row << "</x:Row><x:Column>" << column << "</x:Column></x:ClientData></v:shape>";
    return out.str();
}

// Adds the text as a run of its own behind what the note holds, so earlier runs keep their
// formatting. The prefix has to be that of the root element, or the new elements would fall
// outside the part's namespace.
void append_note_text(pugi::xml_node text_node, const std::string& prefix, const std::string& text) {
    pugi::xml_node run = text_node.append_child((prefix + "r").c_str());
    pugi::xml_node t = run.append_child((prefix + "t").c_str());
    // Without this a reader may drop the line breaks that separate an appended text from the old
    // one.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(spreadsheet_text(text).c_str());
}

}  // namespace

// Every comment points to author 0, the single author written here. Cells are not checked for
// duplicates, so `notes` should hold each cell once.
std::string new_comments_part(const std::vector<CellNote>& notes) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<comments xmlns=\"";
    out += main_namespace;
    out += "\"><authors><author>";
    out += xml_escaped(note_author);
    out += "</author></authors><commentList>";
    for (const CellNote& note : notes) {
        out += "<comment ref=\"" + cell_name(note.row, note.column) + "\" authorId=\"0\"><text><r><t xml:space=\"preserve\">";
        out += xml_escaped(spreadsheet_text(note.text));
        out += "</t></r></text></comment>";
    }
    out += "</commentList></comments>";
    return out;
}

std::string merged_comments_part(std::string_view existing, const std::vector<CellNote>& notes,
                                 std::set<CellAt>& commented_before) {
    pugi::xml_document document = load_xml_dom(existing, "het opmerkingenonderdeel");
    pugi::xml_node root = document.document_element();
    if (local_name_of(root.name()) != "comments") throw PackageXmlError("het opmerkingenonderdeel heeft geen <comments>");
    const std::string p = prefix_of(root.name());

    pugi::xml_node authors = child_with_local_name(root, "authors");
    if (!authors) authors = root.prepend_child((p + "authors").c_str());
    // An author's id is its position among the author elements. When ours is absent the loop ends
    // with the number of authors, which is the position the appended one gets: behind two others
    // it is 2.
    int author_id = 0;
    bool found_author = false;
    for (pugi::xml_node author : authors.children()) {
        if (author.type() != pugi::node_element) continue;
        if (std::string_view(author.text().get()) == note_author) {
            found_author = true;
            break;
        }
        ++author_id;
    }
    if (!found_author) authors.append_child((p + "author").c_str()).text().set(note_author);

    pugi::xml_node list = child_with_local_name(root, "commentList");
    // The schema wants the authors before the list, so a missing list goes right behind them.
    if (!list) list = root.insert_child_after((p + "commentList").c_str(), authors);
    std::map<CellAt, pugi::xml_node> by_cell;
    for (pugi::xml_node comment : list.children()) {
        if (comment.type() != pugi::node_element || local_name_of(comment.name()) != "comment") continue;
        pugi::xml_attribute ref;
        for (pugi::xml_attribute a : comment.attributes())
            if (local_name_of(a.name()) == "ref") ref = a;
        // A comment whose reference does not parse stays in the document but takes no part in the
        // merge.
        if (const auto at = parse_cell_reference(ref.as_string())) {
            by_cell[{at->row, at->column}] = comment;
            commented_before.insert({at->row, at->column});
        }
    }

    for (const CellNote& note : notes) {
        const auto found = by_cell.find({note.row, note.column});
        if (found != by_cell.end()) {
            pugi::xml_node text = child_with_local_name(found->second, "text");
            if (!text) text = found->second.append_child((p + "text").c_str());
            append_note_text(text, p, "\n\n" + note.text);
            continue;
        }
        pugi::xml_node comment = list.append_child((p + "comment").c_str());
        comment.append_attribute("ref") = cell_name(note.row, note.column).c_str();
        comment.append_attribute("authorId") = author_id;
        append_note_text(comment.append_child((p + "text").c_str()), p, note.text);
        // Lets a later note for the same cell be appended to this comment. The cell stays out of
        // commented_before, since no shape exists for it yet.
        by_cell[{note.row, note.column}] = comment;
    }

    return xml_dom_text(document);
}

std::string new_notes_drawing(const std::vector<CellAt>& cells, int block) {
    std::string out =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
        "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" +
        std::to_string(block) + "\"/></o:shapelayout>";
    out += note_shape_type;
    // Block 100, for example, hands out ids from 102401 upwards.
    long long id = static_cast<long long>(block) * 1024 + 1;
    int z = 1;
    for (const CellAt& cell : cells) out += note_shape(cell, id++, z++);
    out += "</xml>";
    return out;
}

std::string notes_drawing_with_shapes(std::string_view existing, const std::vector<CellAt>& cells) {
    // Shape ids go on from the highest one in the drawing.
    long long highest = 1024;
    const std::string text(existing);
    constexpr std::string_view shape_id = "_x0000_s";
    for (auto at = text.find(shape_id); at != std::string::npos; at = text.find(shape_id, at + 1)) {
        long long id = 0;
        const char* digits = text.data() + at + shape_id.size();
        const auto parsed = std::from_chars(digits, text.data() + text.size(), id);
        // Counts a match when digits follow the marker; the upper bound leaves room for the
        // increments below. With 1025 and 1027 in the drawing the next shape gets 1028, and in a
        // drawing without shapes it gets 1025.
        if (parsed.ec == std::errc() && parsed.ptr != digits && id < (1LL << 40)) highest = std::max(highest, id);
    }
    const auto close = text.rfind("</xml>");
    if (close == std::string::npos) throw PackageXmlError("de tekening van de opmerkingen is onleesbaar");

    std::string added;
    // A second shape type with the same id would be a duplicate, so it is added when missing.
    if (text.find("id=\"_x0000_t202\"") == std::string::npos) added += note_shape_type;
    int z = 1000;
    for (const CellAt& cell : cells) added += note_shape(cell, ++highest, z++);
    // The additions go in before the last closing tag; the rest of the drawing stays as it was,
    // byte for byte.
    return text.substr(0, close) + added + text.substr(close);
}

}  // namespace fiche
