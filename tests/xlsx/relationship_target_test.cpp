/*
 * Checks, without opening a workbook, the text functions by which the reader finds its way: from a
 * relationship target to a part name, from a part to its relationships part, from a list of
 * relationships to the right one, and between cell references and numbers. Most tests walk a table
 * of inputs and expected results, and print the input on failure so that the row can be found. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "xlsx/cell_reference.h"
#include "xlsx/relationships.h"

namespace fiche {
namespace {

// A relative target starts from the folder of its source part; an empty source stands for the
// package itself. In "./bladen/../worksheets//blad.xml" the dot and the empty segment drop out and
// ".." cancels "bladen". Surplus ".." steps stop at the package root.
TEST(RelationshipTarget, ResolvesRelativeAbsoluteAndEscapedTargets) {
    const struct {
        const char* source;
        const char* target;
        const char* part;
    } cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"xl/workbook.xml", "./bladen/../worksheets//blad.xml", "xl/worksheets/blad.xml"},
        {"xl/workbook.xml", "worksheets/blad%201.xml", "xl/worksheets/blad 1.xml"},
        {"xl/workbook.xml", "../../../x.xml", "x.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/boek/hoofd.xml", "boek/hoofd.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_relationship_target(c.source, c.target), c.part) << c.source << " -> " << c.target;
}

TEST(RelationshipTarget, RelationshipsPartSitsBesideItsSource) {
    EXPECT_EQ(relationships_part_of("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(relationships_part_of("boek/hoofd.xml"), "boek/_rels/hoofd.xml.rels");
    EXPECT_EQ(relationships_part_of(""), "_rels/.rels");
}

// Letters count in base 26 from A = 1, so AB is 26 + 2 = 28. The refused texts include the first
// column and row past the sheet, row 0, small letters and "$" signs.
TEST(CellReferenceText, AcceptsOnlyCellsInsideTheSheet) {
    const struct {
        const char* text;
        int column;
        std::int64_t row;
    } valid[] = {{"A1", 1, 1}, {"X5", 24, 5}, {"Y5", 25, 5}, {"AB12", 28, 12}, {"XFD1048576", 16384, 1048576}};
    for (const auto& c : valid) {
        const auto reference = parse_cell_reference(c.text);
        // Must be an ASSERT: the next lines dereference the result.
        ASSERT_TRUE(reference) << c.text;
        EXPECT_EQ(reference->column, c.column) << c.text;
        EXPECT_EQ(reference->row, c.row) << c.text;
    }
    for (const char* text : {"", "A", "5", "A0", "XFE1", "A1048577", "AAAA1", "a1", "A1B", "$A$1", "A-1", "A 1"})
        EXPECT_FALSE(parse_cell_reference(text)) << text;
}

// The whole last segment has to match: "notaworksheet" merely ends in the right letters, and a
// bare "worksheet" has no path before it.
TEST(RelationshipType, MatchesTheLastPathSegmentInEitherNamespace) {
    const struct {
        const char* type;
        const char* kind;
        bool matches;
    } cases[] = {
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet", "worksheet", true},
        {"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet", "worksheet", true},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet", "worksheet", false},
        {"http://example.org/notaworksheet", "worksheet", false},
        {"worksheet", "worksheet", false},
    };
    for (const auto& c : cases) {
        Relationship relationship;
        relationship.type = c.type;
        EXPECT_EQ(has_relationship_type(relationship, c.kind), c.matches) << c.type;
    }
}

TEST(RelationshipLookup, SkipsExternalTargets) {
    std::vector<Relationship> rels(3);
    // The external entry comes first and shares its type with the second and its id with the
    // third, so a lookup that took the first match would return it both times.
    rels[0] = {"rId1", "http://x/relationships/styles", "https://example.org/s.xml", true};
    rels[1] = {"rId2", "http://x/relationships/styles", "styles.xml", false};
    rels[2] = {"rId1", "http://x/relationships/worksheet", "sheet.xml", false};
    ASSERT_NE(find_relationship(rels, "styles"), nullptr);
    EXPECT_EQ(find_relationship(rels, "styles")->target, "styles.xml");
    ASSERT_NE(find_relationship_by_id(rels, "rId1"), nullptr);
    EXPECT_EQ(find_relationship_by_id(rels, "rId1")->target, "sheet.xml");
    EXPECT_EQ(find_relationship(rels, "sharedStrings"), nullptr);
}

// There is no digit for zero, so Z (26) is followed by AA (27), and ZZ (702) by AAA: 676 + 26 + 1
// = 703.
TEST(ColumnLetters, BijectiveBase26) {
    const struct {
        int column;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {34, "AH"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& c : cases) EXPECT_EQ(column_letters(c.column), c.letters) << c.column;
}

}  // namespace
}  // namespace fiche
