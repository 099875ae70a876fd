/*
 * Checks which message a row gets when its national number is empty and other identifying cells
 * must stand in for it. Rows are built from a filled base plus overrides per case, then passed to
 * the line check with an income year, and the whole message or its absence is compared. The last
 * test looks directly at the choice of post code field, which depends on the year and the country.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "validation/platform/identification_check.h"

namespace fiche::platform {
namespace {

CellValue text(std::string t) { return CellValue::text(std::move(t)); }
CellValue integer(std::int64_t v) { return CellValue::integer(v); }

using Cells = std::vector<std::pair<int, CellValue>>;

// A line without national number, name, address and municipality filled;
// the cases set country and post codes.
Line unidentified_line(const Cells& cells) {
    Line l;
    // The base row leaves the national number, country and both post codes empty, so a case
    // without overrides would still lack a country and post code.
    l[pos_f50_2030_aardpersoon] = integer(1);
    l[pos_f2013_naam] = text("Moreau");
    l[pos_f2015_adres] = text("12 avenue Foch");
    l[pos_f2017_gemeente] = text("Lille");
    // Overrides go in last so that a case can also blank a base value, as the one with the missing
    // name does by passing an empty CellValue.
    for (const auto& [pos, value] : cells) l[static_cast<std::size_t>(pos)] = value;
    return l;
}

// Compared character by character, so the spelling, the space before the comma and the trailing
// space all matter. The 7 in (7,0) is the row number the test passes in. The second message
// differs only in the post code field it names.
const std::string with_belgian_postcode =
    "Blad Fische28150: cel f2011_nationaalnr: (7,0) -> Foutboodschap f2011_nationaalnr: None is leeg, dan moeten al "
    "deze velden ingvuld zijn: 2013_naam, f2015_adres, f2016_postcodebelgisch, f2017_gemeente , "
    "f2018_landwoonplaats ";
const std::string with_foreign_postcode =
    "Blad Fische28150: cel f2011_nationaalnr: (7,0) -> Foutboodschap f2011_nationaalnr: None is leeg, dan moeten al "
    "deze velden ingvuld zijn: 2013_naam, f2015_adres, f2112_buitenlandspostnummer, f2017_gemeente , "
    "f2018_landwoonplaats ";

// An `expected` of nullopt means the row passes without a message.
struct IdentificationCase {
    const char* what;
    int income_year;
    Line line;
    std::optional<std::string> expected;
};

// The year is printed too because several cases share the same description.
std::ostream& operator<<(std::ostream& out, const IdentificationCase& c) { return out << c.what << " " << c.income_year; }

class IdentificationPerYear : public testing::TestWithParam<IdentificationCase> {};

TEST_P(IdentificationPerYear, AsksForThePostcodeOfTheCountry) {
    EXPECT_EQ(Check_identificatie_line(GetParam().income_year, 7, GetParam().line), GetParam().expected);
}

const CellValue france = integer(111);
const CellValue lille = text("59000");

// The same French row with post code 59000 fails for 2023 and passes for 2024, which fixes the
// year of the change. The message lists the required fields, not the missing ones: with only the
// name blank, it still names the foreign post code that is filled in. A filled national number
// passes even without country or post code.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentificationPerYear,
    testing::Values(
        IdentificationCase{"empty row", 2023, Line{}, with_belgian_postcode},
        IdentificationCase{"empty row", 2025, Line{}, with_belgian_postcode},
        // 2023 keeps asking for column G, also from a resident abroad.
        IdentificationCase{"abroad with foreign post code", 2023,
                           unidentified_line({{pos_f2018_landwoonplaats, france}, {pos_f2112_buitenlandspostnummer, lille}}),
                           with_belgian_postcode},
        IdentificationCase{"abroad with foreign post code", 2024,
                           unidentified_line({{pos_f2018_landwoonplaats, france}, {pos_f2112_buitenlandspostnummer, lille}}),
                           std::nullopt},
        IdentificationCase{"abroad with Belgian post code only", 2025,
                           unidentified_line({{pos_f2018_landwoonplaats, france}, {pos_f2016_postcodebelgisch, integer(2018)}}),
                           with_foreign_postcode},
        IdentificationCase{"Belgium with Belgian post code", 2025,
                           unidentified_line({{pos_f2018_landwoonplaats, integer(0)}, {pos_f2016_postcodebelgisch, integer(2018)}}),
                           std::nullopt},
        IdentificationCase{"Belgium with foreign post code only", 2026,
                           unidentified_line({{pos_f2018_landwoonplaats, integer(0)}, {pos_f2112_buitenlandspostnummer, lille}}),
                           with_belgian_postcode},
        IdentificationCase{"national number filled", 2025,
                           unidentified_line({{pos_f2011_nationaalnr, text("93051822361")}}), std::nullopt},
        IdentificationCase{"abroad, name missing", 2025,
                           unidentified_line({{pos_f2018_landwoonplaats, france},
                                              {pos_f2112_buitenlandspostnummer, lille},
                                              {pos_f2013_naam, CellValue()}}),
                           with_foreign_postcode}));

// Position and field name must point to the same column, since one selects the cell and the other
// appears in the message. From 2024 on, country 150 counts as Belgium and an empty country falls
// back to the Belgian post code.
TEST(IdentificationPostcode, GUntil2023ThenByCountry) {
    EXPECT_EQ(identification_postcode(2023, integer(111)).position, pos_f2016_postcodebelgisch);
    EXPECT_EQ(identification_postcode(2024, integer(111)).position, pos_f2112_buitenlandspostnummer);
    EXPECT_EQ(identification_postcode(2024, integer(111)).field, "f2112_buitenlandspostnummer");
    EXPECT_EQ(identification_postcode(2024, integer(150)).position, pos_f2016_postcodebelgisch);
    EXPECT_EQ(identification_postcode(2024, CellValue()).field, "f2016_postcodebelgisch");
}

}  // namespace
}  // namespace fiche::platform
