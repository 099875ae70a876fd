#pragma once
// Streaming XML parsing of one package part with expat: the part is
// inflated chunk by chunk straight into expat's buffer, and the handler sees
// elements by their local names (any namespace prefix stripped), so <x:c>
// and <c> read alike. A DOCTYPE is refused, nesting is capped, and an
// exception thrown by the handler travels out of `parse_xml_stream` intact
// (it never unwinds through expat's C frames).

#include <string_view>

#include "xlsx/xlsx_package.h"

namespace fiche {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;

    // `attributes` is expat's array of name, value, ..., nullptr.
    virtual void start_element(std::string_view local_name, const char** attributes) = 0;
    virtual void end_element(std::string_view local_name) = 0;
    // Character data, possibly in several pieces for one text node.
    virtual void characters(std::string_view text) = 0;

    // Ends the parse after the current callback, without an error.
    void stop_parsing() { stop_requested_ = true; }
    bool stop_requested() const { return stop_requested_; }

private:
    bool stop_requested_ = false;
};

// The part name without any "prefix:".
inline std::string_view local_name_of(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of the attribute with this local name, or nullptr.
const char* find_attribute(const char** attributes, std::string_view local_name);

// Parses the whole part (or until the handler stops). Throws InputError
// naming the file and part for broken XML, a DOCTYPE or too deep nesting.
void parse_xml_stream(PartReader& reader, XmlHandler& handler);

}  // namespace fiche
