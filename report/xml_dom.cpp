/*
 * Turns a small package part into a pugixml tree and back into text, and looks up nodes by name
 * regardless of their prefix. Loading keeps comments, processing instructions and the declaration,
 * so that they are still there when the edited tree is written. A failed lookup gives an empty
 * pugixml handle, which tests as false.
 */
#include "report/xml_dom.h"

#include "xlsx/package_xml_scan.h"

namespace fiche {
namespace {

// pugixml delivers its output in chunks, which are joined here.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

pugi::xml_document load_xml_dom(std::string_view xml, std::string_view what) {
    pugi::xml_document document;
    // Whitespace-only text is kept: it can be the content of a <t>.
    const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata | pugi::parse_doctype |
                           pugi::parse_comments | pugi::parse_pi;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
    if (!parsed) {
        throw PackageXmlError(std::string(what) + " is geen geldige XML (" + parsed.description() + ")");
    }
    // The parser skips a DOCTYPE unless parse_doctype is set; with the flag it becomes a node that
    // this loop can find.
    for (const pugi::xml_node& child : document.children())
        if (child.type() == pugi::node_doctype) throw PackageXmlError(std::string(what) + " bevat een DOCTYPE");
    if (!document.document_element()) throw PackageXmlError(std::string(what) + " is leeg");
    return document;
}

std::string xml_dom_text(const pugi::xml_document& document) {
    StringWriter writer;
    // pugixml adds a declaration of its own when the document holds none.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // A member is not moved implicitly on return, so the move avoids copying the text.
    return std::move(writer.out);
}

std::string_view local_name_of(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The colon is kept, so the result can be put straight before a local name.
std::string prefix_of(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

pugi::xml_node child_with_local_name(const pugi::xml_node& parent, std::string_view name) {
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element && local_name_of(child.name()) == name) return child;
    return {};
}

// Both id and r:id match "id"; the first in document order is returned.
pugi::xml_attribute attribute_with_local_name(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& a : node.attributes())
        if (local_name_of(a.name()) == name) return a;
    return {};
}

}  // namespace fiche
