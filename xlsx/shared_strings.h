#pragma once
// The shared-string table of a workbook: every text that cells of type "s"
// refer to by index. Held in one character block with end offsets, which is
// compact even for millions of short strings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/xlsx_package.h"

namespace fiche {

class SharedStrings {
public:
    SharedStrings() = default;  // a workbook without a shared-strings part

    // Streams the part: each <si> is the concatenation of its <t> texts,
    // rich-text runs included and phonetic runs (<rPh>) left out, with the
    // _xHHHH_ escapes decoded and no whitespace trimmed.
    static SharedStrings load(const XlsxPackage& package, std::string_view part);

    std::size_t size() const { return ends_.size(); }
    // `index` must be below size().
    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(characters_).substr(begin, ends_[index] - begin);
    }

    // Appends one string (used while loading, and by tests).
    void add(std::string_view text);

private:
    std::string characters_;
    std::vector<std::size_t> ends_;
};

}  // namespace fiche
