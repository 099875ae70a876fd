/*
 * Loads one small package part as a pugixml tree and finds elements and attributes in it by local
 * name, whatever namespace prefix the part uses. load_part_document comes first; the lookups then
 * walk the tree it returned. A lookup without a match gives an empty pugixml handle, which reads
 * as having no children and no attributes, so lookups can be chained without a test in between.
 */
#include "workbook/part_document.h"

#include "workbook/reader_errors.h"

namespace fiche {
namespace {

// "x:sheet" gives "sheet"; a name without a colon is returned whole. The result is a view into the
// caller's text.
std::string_view local_name_text(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

pugi::xml_document load_part_document(const XlsxPackage& package, std::string_view part) {
    // load_buffer copies the bytes, so the returned document may outlive this string.
    const std::string bytes = package.read_part(part, PartKind::Small);
    pugi::xml_document document;
    // parse_doctype keeps a DOCTYPE as a node so it can be refused below;
    // pugixml never expands entities, but no workbook part needs one.
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype);
    if (!result)
        throw_damaged(package.file(), "het onderdeel " + std::string(part) + " bevat geen geldige XML (positie " +
                                          std::to_string(result.offset) + ": " + result.description() + ")");
    for (const pugi::xml_node& node : document.children())
        if (node.type() == pugi::node_doctype)
            throw_refused(package.file(), "het onderdeel " + std::string(part) +
                                              " bevat een DOCTYPE-declaratie, die in een werkmap niet thuishoort");
    return document;
}

std::string_view local_name(const pugi::xml_node& node) {
    return local_name_text(node.name());
}

pugi::xml_node child_named(const pugi::xml_node& parent, std::string_view name) {
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element && local_name(child) == name) return child;
    return {};
}

pugi::xml_attribute attribute_named(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& attribute : node.attributes())
        if (local_name_text(attribute.name()) == name) return attribute;
    return {};
}

}  // namespace fiche
