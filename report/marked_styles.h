#pragma once
// The styles the marked workbook adds to the styles part: for every cell
// style a marked cell uses, a copy with the warning fill (so its number
// format, font and borders stay), and a bold heading and a link style for
// the overview sheet. The existing styles keep their indexes.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace fiche {

struct MarkedStyles {
    std::string xml;                 // the styles part with the additions
    std::map<int, int> marked_of;    // a cell's style index -> its marked style index
    int heading = 0;                 // style index for the overview's heading
    int link = 0;                    // style index for the overview's links
};

// The warning colour: a light red that keeps black text readable.
inline constexpr const char* mark_fill_rgb = "FFFF8080";

// Throws PackageXmlError when `styles_xml` is not a readable styles part.
MarkedStyles add_marked_styles(std::string_view styles_xml, const std::set<int>& cell_styles);

}  // namespace fiche
