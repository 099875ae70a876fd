#pragma once
// Text for the XML we write into the marked workbook.

#include <string>
#include <string_view>

namespace fiche {

// "&", "<", ">", '"' as entity references, for character data and
// attribute values alike.
std::string xml_escaped(std::string_view text);

// Text as a spreadsheet stores it: characters XML cannot carry (control
// characters other than tab and line feed, a carriage return) as _xHHHH_, and
// an underscore that would read as such an escape as _x005F_. Not yet
// XML-escaped.
std::string spreadsheet_text(std::string_view text);

}  // namespace fiche
