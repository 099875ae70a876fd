#include "xlsx/sheet_dimension.h"

#include "xlsx/cell_reference.h"
#include "xlsx/xml_stream.h"

namespace fiche {
namespace {

// Stops at <dimension> or at <sheetData>, whichever comes first: a
// dimension after the rows is not where the format puts it, and looking for
// it would mean reading the whole sheet.
class DimensionFinder final : public XmlHandler {
public:
    void start_element(std::string_view name, const char** attributes) override {
        if (name == "dimension") {
            if (const char* ref = find_attribute(attributes, "ref")) last_row_ = last_row_of_range(ref);
            stop_parsing();
        } else if (name == "sheetData") {
            stop_parsing();
        }
    }
    void end_element(std::string_view) override {}
    void characters(std::string_view) override {}

    std::optional<std::int64_t> last_row() const { return last_row_; }

private:
    std::optional<std::int64_t> last_row_;
};

}  // namespace

std::optional<std::int64_t> last_row_of_range(std::string_view ref) {
    const auto colon = ref.find(':');
    const std::string_view last = colon == std::string_view::npos ? ref : ref.substr(colon + 1);
    if (colon != std::string_view::npos && !parse_cell_reference(ref.substr(0, colon))) return std::nullopt;
    const auto cell = parse_cell_reference(last);
    if (!cell) return std::nullopt;
    return cell->row;
}

std::optional<std::int64_t> declared_last_row(const XlsxPackage& package, const std::string& part) {
    PartReader reader = package.open_part(part, PartKind::Worksheet);
    DimensionFinder finder;
    parse_xml_stream(reader, finder);
    return finder.last_row();
}

}  // namespace fiche
