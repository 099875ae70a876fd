/*
 * Walks from the package's own relationships to the workbook part, and from there to the
 * worksheets, shared strings and styles, collecting part names but no cell data.
 * read_relationships serves both steps, first with an empty source for the package and then with
 * the workbook part as source, since targets are resolved against the part that declares them.
 * Every part name in the result has been looked up in the package first, and a kind that was not
 * found stays empty.
 */
#include "xlsx/workbook_parts.h"

#include <map>

#include "xlsx/part_document.h"
#include "xlsx/reader_errors.h"
#include "xlsx/relationships.h"

namespace fiche {
namespace {

constexpr std::string_view fallback_workbook_part = "xl/workbook.xml";

// Relationships by id; a package without the relationships part has none.
std::map<std::string, Relationship, std::less<>> read_relationships(const XlsxPackage& package,
                                                                    std::string_view source_part) {
    // Ordered by id, which fixes the order of the loops over it; the transparent comparator lets a
    // string_view be looked up without building a string.
    std::map<std::string, Relationship, std::less<>> relationships;
    const std::string rels_part = relationships_part_of(source_part);
    if (!package.contains(rels_part)) return relationships;
    const pugi::xml_document document = load_part_document(package, rels_part);
    for_each_child_named(child_named(document, "Relationships"), "Relationship", [&](const pugi::xml_node& node) {
        // A missing TargetMode reads as an empty string and so counts as internal.
        const bool external = std::string_view(attribute_named(node, "TargetMode").as_string()) == "External";
        Relationship relationship;
        relationship.id = attribute_named(node, "Id").as_string();
        relationship.type = attribute_named(node, "Type").as_string();
        relationship.external = external;
        // Resolved here: the reader looks parts up by the target's part name.
        if (!external)
            relationship.target =
                resolve_relationship_target(source_part, attribute_named(node, "Target").as_string());
        // A repeated id replaces the earlier entry. External relationships are kept with an empty
        // target, which the callers test before they look a part up.
        relationships[relationship.id] = std::move(relationship);
    });
    return relationships;
}

std::string find_workbook_part(const XlsxPackage& package) {
    // Ids compare as text, so "rId10" is tried before "rId2"; the first one whose part exists
    // wins.
    for (const auto& [id, relationship] : read_relationships(package, ""))
        if (has_relationship_type(relationship, "officeDocument") && !relationship.target.empty() &&
            package.contains(relationship.target))
            return relationship.target;
    if (package.contains(fallback_workbook_part)) return std::string(fallback_workbook_part);
    throw_damaged(package.file(), "de werkmap zelf (xl/workbook.xml) ontbreekt in het pakket");
}

// The two spellings of true in an XML boolean; the empty string of a missing attribute is false.
bool is_true(std::string_view value) {
    return value == "1" || value == "true";
}

}  // namespace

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
        const std::string_view id = attribute_named(sheet, "id").as_string();
        const auto found = relationships.find(id);
        if (found == relationships.end()) {
            // With sheets_read 2, a broken third entry after two worksheets is left out, while a
            // broken second entry is an error.
            if (!may_be_read) return;
            throw_damaged(package.file(), "het blad \"" + std::string(sheet.attribute("name").as_string()) +
                                              "\" verwijst naar een relatie die ontbreekt (" + std::string(id) + ")");
        }
        // Tested before the target, so a chartsheet whose part is missing is passed over too. It
        // does not count towards sheets_read.
        if (!has_relationship_type(found->second, "worksheet")) return;  // a chartsheet, dialog sheet or macro sheet
        if (found->second.target.empty() || !package.contains(found->second.target)) {
            if (!may_be_read) return;
            throw_damaged(package.file(), "het blad \"" + std::string(sheet.attribute("name").as_string()) +
                                              "\" ontbreekt in het pakket (" + found->second.target + ")");
        }
        parts.worksheets.push_back(found->second.target);
    });

    // Of several matches the last by id is kept, the reverse of find_workbook_part.
    for (const auto& [id, relationship] : relationships) {
        if (relationship.target.empty() || !package.contains(relationship.target)) continue;
        if (has_relationship_type(relationship, "sharedStrings")) parts.shared_strings = relationship.target;
        if (has_relationship_type(relationship, "styles")) parts.styles = relationship.target;
    }
    return parts;
}

}  // namespace fiche
