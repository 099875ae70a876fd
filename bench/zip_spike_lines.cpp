/*
 * Makes one synthetic row from nothing but its index. sample_lijn seeds a Draw with the index,
 * then picks names, addresses and amounts from fixed tables and ranges. The draws are chained, so
 * adding, removing or moving one changes the values drawn after it in the same row. Nothing here
 * is kept between calls, so rows can be made in any order.
 */
#include "bench/zip_spike_lines.h"

#include <cstdio>
#include <string>

namespace zip_spike {
namespace {

using fiche::CellValue;

// A mix of the index, so that neighbouring rows differ as real ones do.
std::uint64_t mix(std::uint64_t z) {
    // Without this addition 0 would map to 0, since the shifts and multiplications below leave it
    // unchanged. The unsigned arithmetic wraps around by design of the language.
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Each draw replaces the state with its mix, so successive draws in a row differ while still
// following from the seed.
struct Draw {
    std::uint64_t state;
    // Gives a value from 0 to n - 1 and needs n above 0. A mixed state ending in the digits 1234
    // yields 34 for n = 100.
    int below(int n) {
        state = mix(state);
        return static_cast<int>(state % static_cast<std::uint64_t>(n));
    }
};

// The lengths of these tables are repeated as literal bounds in sample_lijn: 20 surnames, 10 first
// names, 10 streets, 10 towns and 5 companies. Shortening a table without its bound would read
// past the end.
const char* const surnames[] = {"Peeters", "Janssens", "Maes", "Jacobs", "Mertens", "Willems", "Claes", "Goossens",
                                "Wouters", "De Smet", "Dubois", "Lambert", "Dupont", "Lefèvre", "Müller",
                                "Van den Broeck", "Vermeulen", "Ødegaard", "Nowak", "Çelik"};
const char* const first_names[] = {"Jan", "Marie", "Luc", "Ann", "Élise", "Wim", "Sofie", "Noël", "Zoë", "Pieter"};
const char* const streets[] = {"Kerkstraat", "Stationsstraat", "Molenstraat", "Rue de la Gare", "Dorpsstraat",
                               "Avenue Louise", "Kapelstraat", "Schoolstraat", "Brusselsesteenweg", "Rue Haute"};
const struct {
    int postcode;
    const char* name;
} towns[] = {{1000, "Brussel"}, {2000, "Antwerpen"}, {9000, "Gent"},       {3000, "Leuven"},  {8000, "Brugge"},
             {4000, "Liège"},   {5000, "Namur"},     {2800, "Mechelen"}, {3500, "Hasselt"}, {6000, "Charleroi"}};
const char* const companies[] = {"Bouwbedrijf De Toren NV", "Adviesbureau Lambert BV", "Société Générale de Conseil SA",
                                 "Transport Maes & Zonen", "IT-Partners CommV"};

// Pads with zeros up to width but never cuts a longer number: digits(7, 2) gives "07" and
// digits(200000005, 10) gives "0200000005".
std::string digits(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

CellValue text(std::string value) { return CellValue::text(std::move(value)); }

}  // namespace

fiche::Lijn sample_lijn(std::int64_t index) {
    using namespace fiche;
    Draw draw{static_cast<std::uint64_t>(index)};
    Lijn lijn = init_lijn();
    lijn[pos_lijn_v0014_naam] = text("Federatie van Sportclubs vzw");
    lijn[pos_lijn_v0015_adres] = text("Sportlaan 1");
    lijn[pos_lijn_v0016_postcode] = CellValue::integer(1000);
    lijn[pos_lijn_v0017_gemeente] = text("Brussel");
    lijn[pos_lijn_v0024_nationaalnr] = text("0412345614");
    lijn[pos_lijn_f2009_volgnummer] = CellValue::integer(1);
    lijn[pos_lijn_lijn_volgnr] = CellValue::integer(index + 1);

    // One draw decides the row's shape: 0 to 14 is a company, 15 to 24 a person without a number,
    // 25 to 99 a person with one. A kind of 97 is thus a person with a number, and also falls in
    // the unpaid group below.
    const int kind = draw.below(100);
    const bool company = kind < 15;
    const bool without_number = !company && kind < 25;
    if (company) {
        lijn[pos_lijn_f50_2110_kbonbr] = text(digits(200000000 + index, 10));
        lijn[pos_lijn_f50_2030_aardpersoon] = CellValue::integer(2);
        lijn[pos_lijn_f2013_naam] = text(companies[draw.below(5)]);
    } else {
        if (!without_number) lijn[pos_lijn_f2011_nationaalnr] = text(digits(50010100000 + index, 11));
        lijn[pos_lijn_f50_2030_aardpersoon] = CellValue::integer(1);
        lijn[pos_lijn_f2013_naam] = text(surnames[draw.below(20)]);
        lijn[pos_lijn_f2114_voornamen] = text(first_names[draw.below(10)]);
    }
    // Drawn once and kept, so that postcode and town name belong together.
    const auto& town = towns[draw.below(10)];
    lijn[pos_lijn_f2015_adres] = text(std::string(streets[draw.below(10)]) + " " + std::to_string(1 + draw.below(200)));
    lijn[pos_lijn_f2016_postcodebelgisch] = CellValue::integer(town.postcode);
    lijn[pos_lijn_f2017_gemeente] = text(town.name);
    lijn[pos_lijn_f2018_landwoonplaats] = CellValue::integer(150);
    if (without_number) {
        lijn[pos_lijn_f2012_geboortedatum] =
            text(digits(1 + draw.below(28), 2) + "-" + digits(1 + draw.below(12), 2) + "-" + digits(1950 + draw.below(55), 4));
        lijn[pos_lijn_f2105_birthplace] = text(towns[draw.below(10)].name);
    }

    if (kind >= 95) {
        lijn[pos_lijn_f50_2064_totaal] = CellValue::integer(0);
        lijn[pos_lijn_f50_2031_nihil] = CellValue::integer(1);
        lijn[pos_lijn_f50_2099_comment] = text("Geen betaling");
    } else if (draw.below(2) == 0) {
        // Whole cents, from 1.00 to 5000.99.
        const double fee = (100 + draw.below(500000)) / 100.0;
        lijn[pos_lijn_f50_2061_erelonenofvacatie] = CellValue::real(fee);
        lijn[pos_lijn_f50_2064_totaal] = CellValue::real(fee);
        lijn[pos_lijn_f50_2065_werkelijkbetaaldb] = CellValue::real(fee);
    } else {
        // Steps of 0.25 and 0.5 are exact in binary, so the total equals the sum of its parts
        // without rounding: 10.25 + 3.5 + 0.75 gives 14.5.
        const double commission = draw.below(4000) * 0.25;
        const double costs = draw.below(800) * 0.25;
        // A person adds 0.0 to the total and uses up no draw.
        const double in_kind = company ? draw.below(2000) * 0.5 : 0.0;
        lijn[pos_lijn_f50_2060_commissies] = CellValue::real(commission);
        lijn[pos_lijn_f50_2063_kosten] = CellValue::real(costs);
        if (company) {
            lijn[pos_lijn_f50_2062_voordelenaardbedrag] = CellValue::real(in_kind);
            lijn[pos_lijn_f50_2103_advantagenature] = text("Gebruik bedrijfswagen");
        }
        lijn[pos_lijn_f50_2064_totaal] = CellValue::real(commission + in_kind + costs);
        lijn[pos_lijn_f50_2065_werkelijkbetaaldb] = CellValue::real(commission + in_kind + costs);
    }
    return lijn;
}

}  // namespace zip_spike
