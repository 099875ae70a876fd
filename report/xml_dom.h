#pragma once
// The small parts the marked workbook edits as a whole (workbook, content
// types, relationships, styles, comments), read and written with pugixml.
// Elements are matched by local name, so prefixed parts read like others.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace fiche {

// Throws PackageXmlError (naming `what`) when the text is not well-formed
// or carries a DOCTYPE.
pugi::xml_document load_xml_dom(std::string_view xml, std::string_view what);

// The document as UTF-8 text, without added indentation.
std::string xml_dom_text(const pugi::xml_document& document);

std::string_view local_name_of(std::string_view name);
// "x:" for "x:sheet", "" for "sheet".
std::string prefix_of(std::string_view name);

// The first child element with this local name; an empty node when none.
pugi::xml_node child_with_local_name(const pugi::xml_node& parent, std::string_view name);
// The attribute with this local name; an empty attribute when none.
pugi::xml_attribute attribute_with_local_name(const pugi::xml_node& node, std::string_view name);

}  // namespace fiche
