/*
 * Extends a styles part by appending to its fills, fonts and cell formats, and returns the new
 * text with the indexes of what was added. Cells refer to formats, and formats to fonts and fills,
 * by position, so additions go at the end and each new index is the element count just before or
 * after the append. Fills and fonts come first, because the new formats need their indexes. The
 * count attributes are brought up to date once a list is complete.
 */
#include "report/marked_styles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>

#include "xlsx/package_xml_scan.h"
#include "report/xml_dom.h"

namespace fiche {
namespace {

// Comments and white space between the elements are not counted, as they do not take up an index.
int element_children(const pugi::xml_node& parent) {
    int count = 0;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

// n goes down on elements alone, because the type test comes first in the condition. An index past
// the end gives an empty node.
pugi::xml_node nth_element(const pugi::xml_node& parent, int n) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && n-- == 0) return child;
    return {};
}

void set_attribute(pugi::xml_node node, const char* name, int value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a = value;
}

// The child of the style sheet with this local name, created in its place
// in the schema's order when missing.
pugi::xml_node collection(pugi::xml_node sheet, const std::string& prefix, std::string_view name) {
    if (pugi::xml_node found = child_with_local_name(sheet, name)) return found;
    static constexpr std::array<std::string_view, 11> order{"numFmts",     "fonts",      "fills",       "borders",
                                                           "cellStyleXfs", "cellXfs",    "cellStyles",  "dxfs",
                                                           "tableStyles", "colors",     "extLst"};
    // `name` must be in the list, as the search starts one place past it. The new element goes
    // before the first later collection that is present: fills lands before borders, or before
    // cellXfs when there are no borders.
    const auto self = std::find(order.begin(), order.end(), name);
    for (auto later = self + 1; later != order.end(); ++later) {
        if (pugi::xml_node next = child_with_local_name(sheet, *later))
            return sheet.insert_child_before((prefix + std::string(name)).c_str(), next);
    }
    return sheet.append_child((prefix + std::string(name)).c_str());
}

// A copy of the first font with `change` applied; its index, or -1 when the
// part has no font to start from.
template <typename Change>
int derived_font(pugi::xml_node fonts, Change&& change) {
    const pugi::xml_node first = nth_element(fonts, 0);
    if (!first) return -1;
    // Taken before the append, so it is the index the copy will get.
    const int index = element_children(fonts);
    change(fonts.append_copy(first));
    return index;
}

void drop_children(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child = node.first_child(); child;) {
        // Fetched before the removal, after which the child can no longer lead to its sibling.
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element && local_name_of(child.name()) == local) node.remove_child(child);
        child = next;
    }
}

}  // namespace

MarkedStyles add_marked_styles(std::string_view styles_xml, const std::set<int>& cell_styles) {
    pugi::xml_document document = load_xml_dom(styles_xml, "het stijlenonderdeel");
    pugi::xml_node sheet = document.document_element();
    if (local_name_of(sheet.name()) != "styleSheet") throw PackageXmlError("het stijlenonderdeel heeft geen <styleSheet>");
    const std::string_view root_name = sheet.name();
    // What stands before the local name, colon included: "x:styleSheet" gives "x:", and a name
    // without a prefix gives an empty string.
    const std::string p(root_name.substr(0, root_name.size() - local_name_of(root_name).size()));

    // The warning fill. Spreadsheet programs reserve the first two fills
    // (none and gray125) whatever they say, so a shorter list is filled up first.
    pugi::xml_node fills = collection(sheet, p, "fills");
    for (const char* reserved : {"none", "gray125"}) {
        // An empty list gets both fills. With one fill present "none" is skipped and gray125
        // becomes the second. With two or more nothing is added, so the warning fill has index 2
        // or higher.
        if (element_children(fills) >= 2) break;
        if (element_children(fills) == 1 && std::string_view(reserved) == "none") continue;
        fills.append_child((p + "fill").c_str()).append_child((p + "patternFill").c_str()).append_attribute("patternType") =
            reserved;
    }
    const int mark_fill = element_children(fills);
    pugi::xml_node pattern = fills.append_child((p + "fill").c_str()).append_child((p + "patternFill").c_str());
    pattern.append_attribute("patternType") = "solid";
    // In a solid pattern the foreground colour is the one that shows.
    pattern.append_child((p + "fgColor").c_str()).append_attribute("rgb") = mark_fill_rgb;
    pattern.append_child((p + "bgColor").c_str()).append_attribute("indexed") = 64;
    set_attribute(fills, "count", element_children(fills));

    pugi::xml_node fonts = child_with_local_name(sheet, "fonts");
    int bold_font = -1;
    int link_font = -1;
    if (fonts) {
        bold_font = derived_font(fonts, [&](pugi::xml_node font) {
            drop_children(font, "b");
            font.prepend_child((p + "b").c_str());
        });
        link_font = derived_font(fonts, [&](pugi::xml_node font) {
            // An underline or colour the first font has would otherwise stand next to the new one.
            drop_children(font, "u");
            drop_children(font, "color");
            font.prepend_child((p + "u").c_str());
            font.append_child((p + "color").c_str()).append_attribute("rgb") = "FF0563C1";
        });
        set_attribute(fonts, "count", element_children(fonts));
    }

    pugi::xml_node xfs = collection(sheet, p, "cellXfs");
    if (element_children(xfs) == 0) xfs.append_child((p + "xf").c_str()).append_attribute("numFmtId") = 0;
    // Fixed before the copies are appended, so that an index the part does not have cannot hit one
    // of them.
    const int original_count = element_children(xfs);

    MarkedStyles result;
    for (const int style : cell_styles) {
        // A style index the part does not have reads as the default style.
        pugi::xml_node source = nth_element(xfs, style >= 0 && style < original_count ? style : 0);
        pugi::xml_node xf = xfs.append_copy(source);
        set_attribute(xf, "fillId", mark_fill);
        set_attribute(xf, "applyFill", 1);
        // The key is the index as the cell has it, even when the part lacks it. With 5 formats,
        // styles 3 and 9 give a copy of format 3 at index 5 and a copy of format 0 at index 6.
        result.marked_of[style] = element_children(xfs) - 1;
    }
    const auto overview_style = [&](int font) {
        // Without a font to derive from, the overview falls back on the default style.
        if (font < 0) return 0;
        pugi::xml_node xf = xfs.append_copy(nth_element(xfs, 0));
        // The first format may carry a fill, border, number format or alignment of its own, which
        // must not show in the overview. What is left is the copy with the new font.
        for (const char* plain : {"numFmtId", "fillId", "borderId"}) set_attribute(xf, plain, 0);
        for (const char* drop : {"applyNumberFormat", "applyFill", "applyBorder", "applyAlignment", "applyProtection"})
            xf.remove_attribute(drop);
        drop_children(xf, "alignment");
        drop_children(xf, "protection");
        set_attribute(xf, "fontId", font);
        set_attribute(xf, "applyFont", 1);
        return element_children(xfs) - 1;
    };
    result.heading = overview_style(bold_font);
    result.link = overview_style(link_font);
    set_attribute(xfs, "count", element_children(xfs));

    result.xml = xml_dom_text(document);
    return result;
}

}  // namespace fiche
