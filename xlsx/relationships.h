#pragma once
// Package relationships, as both the reader and the print-merge writer follow
// them: the Relationship elements of a .rels part, found by type or id, and
// their targets resolved to part names.

#include <string>
#include <string_view>
#include <vector>

namespace fiche {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // as written in the part; see resolve_relationship_target
    bool external = false;
};

// True when the relationship's type ends with "/" + `kind` (the types of the
// transitional and the strict namespaces end alike): "officeDocument",
// "worksheet", "styles", "sharedStrings".
bool has_relationship_type(const Relationship& relationship, std::string_view kind);

// The first internal relationship of type `kind`, or of id `id`; null when none.
const Relationship* find_relationship(const std::vector<Relationship>& rels, std::string_view kind);
const Relationship* find_relationship_by_id(const std::vector<Relationship>& rels, std::string_view id);

// The part name that a relationship target points to: an absolute target
// ("/xl/worksheets/sheet1.xml") from the package root, a relative one
// ("worksheets/sheet1.xml", "../media/x.png") from the folder of `source_part`;
// "%20"-style escapes decoded.
std::string resolve_relationship_target(std::string_view source_part, std::string_view target);

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationships_part_of(std::string_view part);

}  // namespace fiche
