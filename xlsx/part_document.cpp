#include "xlsx/part_document.h"

#include <algorithm>

#include "xlsx/reader_errors.h"
#include "xlsx/reader_limits.h"

namespace fiche {
namespace {

std::string_view local_name_text(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Stops at the first element nested deeper than the reader's limit.
// pugixml walks the tree without recursion, so the walk itself is safe.
class DepthWalker final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element) deepest = std::max(deepest, depth() + 1);
        return deepest <= reader_limits::max_xml_depth;
    }
    int deepest = 0;
};

}  // namespace

pugi::xml_document load_part_document(const XlsxPackage& package, std::string_view part) {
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
    // The streamed parts count their depth while parsing; the parts read
    // whole keep to the same limit, so no later walk over them can go deep.
    DepthWalker walker;
    document.traverse(walker);
    if (walker.deepest > reader_limits::max_xml_depth)
        throw_refused(package.file(), "het onderdeel " + std::string(part) + " is dieper genest dan " +
                                          std::to_string(reader_limits::max_xml_depth) + " niveaus");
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
