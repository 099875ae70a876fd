/*
 * Finds the parts of an xlsx package by following its relationships. The package's root
 * relationships lead to the workbook part; the workbook's own relationships then turn the r:id of
 * each sheet into a part name and name the shared strings and styles. Internal targets go through
 * resolve_relationship_target, so they can be looked up directly in the package. Worksheets keep
 * the order of the workbook's sheet list, whatever their part names or ids.
 */
#include "workbook/workbook_parts.h"

#include <map>

#include "workbook/part_document.h"
#include "workbook/reader_errors.h"

namespace fiche {
namespace {

constexpr std::string_view fallback_workbook_part = "xl/workbook.xml";

struct Relationship {
    std::string type;
    std::string target;  // resolved part name; empty for external targets
};

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The relationship types of the transitional and the strict namespaces end alike.
bool has_type(const Relationship& relationship, std::string_view kind) {
    // The added slash makes the kind match the whole last segment of the type: "/worksheet" fits,
    // "/xworksheet" does not.
    return ends_with(relationship.type, "/" + std::string(kind));
}

// Turns %XX into its byte in a single pass: "my%20sheet.xml" becomes "my sheet.xml" (2 * 16 + 0 =
// 32, a space). A percent sign without two hex digits after it stays as it is, and decoded text is
// not decoded again, so "%2541" gives "%41".
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            const int high = hex(text[i + 1]);
            const int low = hex(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Relationships by id; a package without the relationships part has none.
std::map<std::string, Relationship, std::less<>> read_relationships(const XlsxPackage& package,
                                                                    std::string_view source_part) {
    std::map<std::string, Relationship, std::less<>> relationships;
    const std::string rels_part = relationships_part_of(source_part);
    if (!package.contains(rels_part)) return relationships;
    const pugi::xml_document document = load_part_document(package, rels_part);
    for_each_child_named(child_named(document, "Relationships"), "Relationship", [&](const pugi::xml_node& node) {
        // An external target lies outside the package. Its name stays empty, and the code below
        // tests for that before it looks a target up.
        const bool external = std::string_view(attribute_named(node, "TargetMode").as_string()) == "External";
        relationships[attribute_named(node, "Id").as_string()] = Relationship{
            attribute_named(node, "Type").as_string(),
            external ? std::string() : resolve_relationship_target(source_part, attribute_named(node, "Target").as_string())};
    });
    return relationships;
}

std::string find_workbook_part(const XlsxPackage& package) {
    // The map is ordered by id as text, so among several matches "rId10" is tried before "rId2".
    for (const auto& [id, relationship] : read_relationships(package, ""))
        if (has_type(relationship, "officeDocument") && !relationship.target.empty() &&
            package.contains(relationship.target))
            return relationship.target;
    if (package.contains(fallback_workbook_part)) return std::string(fallback_workbook_part);
    throw_damaged(package.file(), "de werkmap zelf (xl/workbook.xml) ontbreekt in het pakket");
}

// XML allows a boolean as 1 or as true; a missing attribute reads as an empty string and so counts
// as false.
bool is_true(std::string_view value) {
    return value == "1" || value == "true";
}

}  // namespace

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name, which stands for the
// package itself, gives "_rels/.rels".
std::string relationships_part_of(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

// Seen from "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
// "/xl/styles.xml" becomes "xl/styles.xml". Decoding comes before the split, so an encoded slash
// or dot acts as a real one.
std::string resolve_relationship_target(std::string_view source_part, std::string_view target) {
    const std::string decoded = percent_decoded(target);
    std::string path;
    if (!decoded.empty() && decoded.front() == '/') {
        path = decoded.substr(1);
    } else {
        const auto slash = source_part.rfind('/');
        if (slash != std::string_view::npos) path = std::string(source_part.substr(0, slash + 1));
        path += decoded;
    }

    // Collapse "." and ".." segments; ".." above the root stays at the root.
    std::vector<std::string_view> segments;
    // The segments are views into path, so path must stay unchanged until they have been joined.
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string resolved;
    for (const std::string_view segment : segments) {
        if (!resolved.empty()) resolved.push_back('/');
        resolved += segment;
    }
    return resolved;
}

// With sheets_read 2, the first two worksheets must resolve or this throws; a broken entry after
// them is passed over.
WorkbookParts find_workbook_parts(const XlsxPackage& package, std::size_t sheets_read) {
    WorkbookParts parts;
    parts.workbook = find_workbook_part(package);
    const pugi::xml_document document = load_part_document(package, parts.workbook);
    const pugi::xml_node workbook = child_named(document, "workbook");
    if (!workbook)
        throw_damaged(package.file(), "het onderdeel " + parts.workbook + " is geen werkmap (geen <workbook>)");

    if (is_true(attribute_named(child_named(workbook, "workbookPr"), "date1904").as_string()))
        parts.date_system = DateSystem::From1904;

    const auto relationships = read_relationships(package, parts.workbook);
    for_each_child_named(child_named(workbook, "sheets"), "sheet", [&](const pugi::xml_node& sheet) {
        // A sheet that cannot be resolved (Excel leaves r:id="" on a macro
        // module, for one) is skipped once the sheets read are known; before
        // that it may be one of them, and skipping it would read another.
        const bool may_be_read = parts.worksheets.size() < sheets_read;
        // attribute_named ignores the prefix, so this finds r:id under whatever prefix the file
        // uses; sheetId is a different name and is not taken.
        const std::string_view id = attribute_named(sheet, "id").as_string();
        const auto found = relationships.find(id);
        if (found == relationships.end()) {
            if (!may_be_read) return;
            throw_damaged(package.file(), "het blad \"" + std::string(sheet.attribute("name").as_string()) +
                                              "\" verwijst naar een relatie die ontbreekt (" + std::string(id) + ")");
        }
        // Tested before the target, so a chartsheet whose part is absent is no error. It is not
        // pushed either, so it does not use up one of the sheets_read places.
        if (!has_type(found->second, "worksheet")) return;  // a chartsheet, dialog sheet or macro sheet
        if (found->second.target.empty() || !package.contains(found->second.target)) {
            if (!may_be_read) return;
            throw_damaged(package.file(), "het blad \"" + std::string(sheet.attribute("name").as_string()) +
                                              "\" ontbreekt in het pakket (" + found->second.target + ")");
        }
        parts.worksheets.push_back(found->second.target);
    });

    // Both parts are optional: one that is not related to the workbook, or is absent from the
    // package, leaves its field as it was.
    for (const auto& [id, relationship] : relationships) {
        if (relationship.target.empty() || !package.contains(relationship.target)) continue;
        if (has_type(relationship, "sharedStrings")) parts.shared_strings = relationship.target;
        if (has_type(relationship, "styles")) parts.styles = relationship.target;
    }
    return parts;
}

}  // namespace fiche
