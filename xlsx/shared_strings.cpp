/*
 * Streams the shared-strings part into a table that cells address by position. The handler gathers
 * the raw text of a t element, decodes it when the element closes, and adds the joined result to
 * the table when the si closes. A text over the size limit ends the load with an exception.
 */
#include "xlsx/shared_strings.h"

#include "xlsx/reader_errors.h"
#include "xlsx/reader_limits.h"
#include "xlsx/xml_stream.h"
#include "xlsx/xstring_escapes.h"

namespace fiche {
namespace {

class SharedStringsHandler final : public XmlHandler {
public:
    SharedStringsHandler(SharedStrings& table, const PartReader& reader) : table_(table), reader_(reader) {}

    void start_element(std::string_view name, const char**) override {
        if (name == "si") {
            in_item_ = true;
            item_.clear();
        } else if (in_item_ && name == "rPh") {
            // Counted rather than flagged, so that text stays excluded until the outermost rPh has
            // closed.
            ++phonetic_depth_;
        } else if (in_item_ && phonetic_depth_ == 0 && name == "t") {
            in_text_ = true;
            raw_.clear();
        }
    }

    void end_element(std::string_view name) override {
        if (name == "t" && in_text_) {
            in_text_ = false;
            // Decoding waits for the closing tag, so an escape that arrives split over two
            // characters() calls is still recognised.
            append_unescaped(item_, raw_);
            // Checked again because item_ adds up several runs, while characters() limits one run.
            check_length(item_.size());
        } else if (name == "rPh" && phonetic_depth_ > 0) {
            --phonetic_depth_;
        } else if (name == "si" && in_item_) {
            in_item_ = false;
            // An empty item is added too; skipping it would shift the index of the strings after
            // it.
            table_.add(item_);
        }
    }

    void characters(std::string_view text) override {
        if (!in_text_) return;
        check_length(raw_.size() + text.size());
        raw_.append(text);
    }

private:
    void check_length(std::size_t bytes) const {
        if (bytes > reader_limits::max_cell_text_bytes)
            throw_refused(reader_.file(), "het onderdeel " + reader_.part() + " bevat een tekst van meer dan " +
                                              std::to_string(reader_limits::max_cell_text_bytes >> 20) + " MiB (tekst nummer " +
                                              std::to_string(table_.size()) + ")");
    }

    SharedStrings& table_;
    const PartReader& reader_;
    std::string item_;
    std::string raw_;
    bool in_item_ = false;
    bool in_text_ = false;
    int phonetic_depth_ = 0;
};

}  // namespace

SharedStrings SharedStrings::load(const XlsxPackage& package, std::string_view part) {
    SharedStrings table;
    PartReader reader = package.open_part(part, PartKind::SharedStrings);
    SharedStringsHandler handler(table, reader);
    parse_xml_stream(reader, handler);
    table.characters_.shrink_to_fit();
    table.ends_.shrink_to_fit();
    return table;
}

// Adding "ab", "" and "c" gives the block "abc" with ends 2, 2, 3, so at(1) is the empty range
// from 2 to 2.
void SharedStrings::add(std::string_view text) {
    characters_.append(text);
    ends_.push_back(characters_.size());
}

}  // namespace fiche
