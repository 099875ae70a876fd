/*
 * Decides per income year which post code a line without national number must carry, and builds
 * the complete report line when a required cell is empty. Check_identificatie_line asks
 * identification_postcode for the position and the name together, so the cell tested and the field
 * named cannot differ.
 */
#include "validation/platform/identification_check.h"

#include "validation/platform/cell_rules.h"

namespace fiche::platform {
namespace {

constexpr int first_year_with_foreign_postcode = 2024;

}  // namespace

PostcodeField identification_postcode(int income_year, const CellValue& f2018_landwoonplaats) {
    if (income_year >= first_year_with_foreign_postcode &&
        residence(f2018_landwoonplaats, CellValue()) == Residence::abroad)
        return {pos_f2112_buitenlandspostnummer, "f2112_buitenlandspostnummer"};
    return {pos_f2016_postcodebelgisch, "f2016_postcodebelgisch"};
}

std::optional<std::string> Check_identificatie_line(int income_year, std::int64_t rijnr, const Line& line) {
    const auto at = [&line](int pos) -> const CellValue& { return line[static_cast<std::size_t>(pos)]; };
    if (!at(pos_f2011_nationaalnr).is_empty()) return std::nullopt;

    const PostcodeField postcode = identification_postcode(income_year, at(pos_f2018_landwoonplaats));
    const bool something_missing = at(pos_f2013_naam).is_empty() || at(pos_f2015_adres).is_empty() ||
                                   at(postcode.position).is_empty() || at(pos_f2017_gemeente).is_empty() ||
                                   at(pos_f2018_landwoonplaats).is_empty();
    // One line covers all the missing fields together.
    if (!something_missing) return std::nullopt;

    std::string line_text = "Blad Fische28150: cel f2011_nationaalnr: ";
    line_text += Geef_coordinate(rijnr, pos_f2011_nationaalnr);
    line_text += " -> Foutboodschap f2011_nationaalnr: ";
    append_value_text(line_text, at(pos_f2011_nationaalnr));
    line_text += " is leeg, dan moeten al deze velden ingvuld zijn: 2013_naam, f2015_adres, ";
    line_text += postcode.field;
    line_text += ", f2017_gemeente , f2018_landwoonplaats ";
    return line_text;
}

}  // namespace fiche::platform
