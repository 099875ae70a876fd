/*
 * Checks the table of form years and the cell layout the years build on. form_years() lists the
 * entries; find_form_year gives null for a year that is not in it, where form_year throws. The
 * other tests read an entry and hold its schema, post code checks and declaration format to the
 * expected values.
 */
#include "form/form_year.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "form/form_layout.h"

namespace fiche {
namespace {

TEST(FormYear, TheDefaultYearIsKnownAndOthersAreNot) {
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(find_form_year(default_income_year), nullptr);
    EXPECT_EQ(find_form_year(default_income_year)->income_year, default_income_year);
    for (const int unknown : {0, 1999, 2022, 9999}) {
        EXPECT_EQ(find_form_year(unknown), nullptr) << unknown;
        EXPECT_THROW(form_year(unknown), std::logic_error) << unknown;
    }
}

TEST(FormYear, YearsAreListedOnceInAscendingOrder) {
    int previous = 0;
    for (const FormYear& year : form_years()) {
        // Strictly greater, so one comparison rules out both a wrong order and a year listed
        // twice.
        EXPECT_GT(year.income_year, previous);
        // Compares addresses: the lookup must return the table entry itself, and the loop must
        // take it by reference for this to hold.
        EXPECT_EQ(&form_year(year.income_year), &year);
        previous = year.income_year;
    }
}

TEST(FormYear, EachYearAllowsOnlyItsOwnYearInC3) {
    for (const FormYear& year : form_years()) {
        const SchemaEntry& entry = schema_entry(year.general_schema, "v0002_inkomstenjaar");
        // Must stop the test on a mismatch, since allowed[0] is read next.
        ASSERT_EQ(entry.allowed.size(), 1u) << year.income_year;
        EXPECT_TRUE(entry.allowed[0].is_number);
        EXPECT_EQ(entry.allowed[0].number, year.income_year);
        EXPECT_EQ(general_cell_row("v0002_inkomstenjaar"), 3);
    }
}

TEST(FormYear, The2023FormAsksForTheBelgianPostCodeAndWritesXml) {
    const FormYear& year = form_year(2023);
    EXPECT_EQ(year.line_checks.identification_postcode_pos, pos_f2016_postcodebelgisch);
    EXPECT_EQ(year.line_checks.identification_postcode_field, "f2016_postcodebelgisch");
    EXPECT_EQ(year.declaration_format, DeclarationFormat::belcotax_xml);
    EXPECT_EQ(year.platform_checks, PlatformChecks::warnings);
    EXPECT_EQ(year.line_schema.size(), static_cast<std::size_t>(maxcols));
}

TEST(FormYear, The2026FormAsksAResidentAbroadForTheForeignPostCodeAndWritesJsonLines) {
    const FormYear& year = form_year(2026);
    EXPECT_EQ(year.line_checks.identification_postcode_pos, pos_f2016_postcodebelgisch);
    EXPECT_EQ(year.line_checks.abroad_postcode_pos, pos_f2112_buitenlandspostnummer);
    EXPECT_EQ(year.line_checks.abroad_postcode_field, "f2112_buitenlandspostnummer");
    EXPECT_EQ(year.declaration_format, DeclarationFormat::json_lines);
    // Column positions count from 0, so -1 cannot be a column; it marks a year without a separate
    // post code for residents abroad.
    EXPECT_EQ(form_year(2023).line_checks.abroad_postcode_pos, -1);
}

TEST(FormLayout, TheJsonLinesCellsLieBelowTheCellsOfEveryYearAndLinesReachColumnAA) {
    // The upper bound matters as much as the lower one: a cell beyond last_general_row_read would
    // lie outside the rows that are read.
    for (const GeneralCell& cell : general_cells_jsonl) {
        EXPECT_GT(cell.row, last_general_data_row) << cell.field;
        EXPECT_LE(cell.row, last_general_row_read) << cell.field;
    }
    EXPECT_EQ(line_columns_read, 27);  // A..X and Y, Z, AA
}

TEST(FormLayout, EveryLineFieldHasASchemaEntryAndEveryColumnOneField) {
    // Counts the fields per column. At the end 0 means a column without a field and 2 means two
    // fields on the same column; both fail. The position is used as an index, so it must lie below
    // maxcols.
    std::array<int, maxcols> seen{};
    for (const LineField& f : line_field_order) {
        ++seen[static_cast<std::size_t>(f.pos)];
        EXPECT_EQ(schema_entry(form_year(2023).line_schema, f.field).field, f.field);
    }
    for (int column = 0; column < maxcols; ++column) EXPECT_EQ(seen[static_cast<std::size_t>(column)], 1) << column;
}

}  // namespace
}  // namespace fiche
