#pragma once
// The small parts of a package (workbook, relationships, styles) read as a
// DOM with pugixml, and lookups by local name so that prefixed elements
// (<x:sheet>) read like unprefixed ones.

#include <pugixml.hpp>

#include <string_view>

#include "xlsx/xlsx_package.h"

namespace fiche {

// Throws InputError naming the file and part when the part is missing, is
// not well-formed or carries a DOCTYPE.
pugi::xml_document load_part_document(const XlsxPackage& package, std::string_view part);

std::string_view local_name(const pugi::xml_node& node);

// The first child element with this local name (an empty node when none).
pugi::xml_node child_named(const pugi::xml_node& parent, std::string_view name);

// The attribute with this local name (an empty attribute when none).
pugi::xml_attribute attribute_named(const pugi::xml_node& node, std::string_view name);

// Calls `visit` for every child element with this local name, in order.
template <typename Visit>
void for_each_child_named(const pugi::xml_node& parent, std::string_view name, Visit&& visit) {
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element && local_name(child) == name) visit(child);
}

}  // namespace fiche
