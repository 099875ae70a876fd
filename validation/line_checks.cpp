/*
 * Tests whether the fields of one line agree with each other and hands the breaches it finds to a
 * FailureRecorder. check_line picks the cells by position, works out which post code applies and
 * calls the five checks in a fixed order. Each check returns early on the cases it does not
 * concern, so a recording call is reached for a breach alone. The checks share no state but the
 * recorder and none looks at another's result, so one line can yield several failures. Texts are
 * built by message() and reach the recorder through record_check(), with record_single_cell() as
 * the short form for one cell.
 */
#include "validation/line_checks.h"

#include <optional>
#include <string>
#include <vector>

#include "validation/exact_number.h"
#include "form/amount_cents.h"
#include "xlsx/utf8.h"

namespace fiche {
namespace {

// "f2011_nationaalnr: " + value text + tail.
std::string message(std::string_view field, const CellValue& value, std::string_view tail) {
    std::string text(field);
    text += ": ";
    append_value_text(text, value);
    text += tail;
    return text;
}

// A failed check on the cells it names, the one reported on first; `field`
// and `value` are those its message speaks of.
void record_check(FailureRecorder& failures, std::vector<CheckedCell> cells, std::string_view field,
                  const CellValue& value, std::string text) {
    // `cells` must hold at least one entry, because front() supplies the coordinates. They are
    // read before the vector is moved into the failure; after the move there would be no first
    // cell to read.
    Failure failure;
    failure.sheet = FailureSheet::lines;
    failure.row = cells.front().row;
    failure.column = cells.front().column;
    failure.field = field;
    failure.value = value;
    failure.messages.push_back(std::move(text));
    failure.checked_cells = std::move(cells);
    failures.record(failure);
}

// "Blad Fische28150: cel <name>: (r,c) -> Foutboodschap <field>: <value><tail>".
void record_single_cell(FailureRecorder& failures, std::string_view cell_name, const CellPosition& pos,
                        std::string_view field, const CellValue& value, const std::string& tail) {
    // `cell_name` and `field` are separate so that the text can speak of another field than the
    // cell it points at, as Check_2031 needs.
    record_check(failures, {CheckedCell{std::string(cell_name), pos.rij, pos.col}}, field, value,
                 message(field, value, tail));
}

// An amount as the declaration writes it, in cents: 0 when empty, a boolean
// as 1 or 0. Nothing when it has no cents: a text or a date-time, or a number
// too large for the declaration (the field's own schema has reported both).
// 128 bits, so that no sum of a few of them can overflow.
std::optional<Int128> cents_of(const CellValue& value) {
    // An empty part has to count as 0 and not as nothing, or a line with a single filled amount
    // could never have its total checked.
    if (value.is_empty()) return 0;
    if (value.is_boolean()) return value.as_boolean() ? 100 : 0;
    if (const auto cents = amount_cents(value)) return *cents;
    return std::nullopt;
}

}  // namespace

// Tries three cases in turn and reports the first that applies: KBO number filled,
// f2011_nationaalnr empty, f2011_nationaalnr too long. A line with a filled KBO number and an
// empty f2011_nationaalnr thus gets the KBO message alone.
void Check_2110(const CellPosition& pos_eerstveld, const CellPosition& pos_tweedeveld,
                const CellPosition& pos_derdeveld, const CellValue& f50_2030_aardpersoon,
                const CellValue& f2011_nationaalnr, const CellValue& f50_2110_kbonbr, FailureRecorder& failures) {
    if (!equals_number(f50_2030_aardpersoon, 2)) return;

    std::string text;
    std::string_view field = "f2011_nationaalnr";
    // A pointer, because a reference could not be switched to the other cell once bound.
    const CellValue* value = &f2011_nationaalnr;
    if (!f50_2110_kbonbr.is_empty()) {
        field = "f50_2110_kbonbr";
        value = &f50_2110_kbonbr;
        text = message(field, *value, " moet leeg zijn indien rechtspersoon ");
    } else if (f2011_nationaalnr.is_empty()) {
        text = message(field, *value, " moet ingevuld zijn ");
    } else {
        // The length of the value text: a real counts its ".0".
        const std::string nationaalnr = value_text(f2011_nationaalnr);
        // Ten characters pass and eleven fail: the integer 1234567890 passes, while the real
        // 123456789.0 counts eleven and is reported.
        if (utf8_length(nationaalnr) <= 10) return;
        text = "f2011_nationaalnr: " + nationaalnr + " moet een KBO nr zijn voor een rechtspersoon";
    }

    // The order of this list matters: its first cell, aardpersoon, gives the failure its row and
    // column, whichever field the text is about.
    record_check(failures,
                 {CheckedCell{"aardpersoon", pos_eerstveld.rij, pos_eerstveld.col},
                  CheckedCell{"f2011_nationaalnr", pos_tweedeveld.rij, pos_tweedeveld.col},
                  CheckedCell{"f50_2110_kbonbr", pos_derdeveld.rij, pos_derdeveld.col}},
                 field, *value, std::move(text));
}

// Works in two stages: the total against its four parts, then the total against the two
// remunerations. The second stage is reached only when the first has passed, which keeps it to one
// failure a line.
void Check_totaal(const CellPosition& pos_eerstveld, const CellValue& f50_2060_commissies,
                  const CellValue& f50_2061_erelonenofvacatie, const CellValue& f50_2062_voordelenaardbedrag,
                  const CellValue& f50_2063_kosten, const CellValue& f50_2064_totaal,
                  const CellValue& f50_2066_sportremuneration, const CellValue& f50_2067_managerremuneration,
                  FailureRecorder& failures) {
    if (f50_2064_totaal.is_empty()) return;

    // The amounts are compared as the declaration writes them: each in whole
    // cents, the sums exact. Comparing the typed doubles would fail a total of
    // 0.3 over 0.1 and 0.2, and pass 0.25 over 0.125 and 0.125, whose cents
    // (12 + 12 against 25) do not add up in the declaration.
    const auto commissies = cents_of(f50_2060_commissies);
    const auto erelonen = cents_of(f50_2061_erelonenofvacatie);
    const auto voordelen = cents_of(f50_2062_voordelenaardbedrag);
    const auto kosten = cents_of(f50_2063_kosten);
    // One part without cents makes the sum unknown, so the check ends here, before the total is
    // judged at all.
    if (!commissies || !erelonen || !voordelen || !kosten) return;
    const Int128 som = *commissies + *erelonen + *voordelen + *kosten;

    // A total that is no number (a text, a date-time) differs from every sum;
    // one too large for the declaration cannot be compared.
    const auto totaal = cents_of(f50_2064_totaal);
    const bool totaal_is_number = f50_2064_totaal.is_number() || f50_2064_totaal.is_boolean();
    // Separates the two reasons for a missing amount: a number that is too large ends the check
    // silently, while a text or date-time goes on and is reported below.
    if (totaal_is_number && !totaal) return;
    // `!totaal` comes first so that an absent amount is never dereferenced. Past this block the
    // total is known to hold a value equal to the sum.
    if (!totaal || *totaal != som) {
        record_single_cell(failures, "f50_2064_totaal", pos_eerstveld, "f50_2064_totaal", f50_2064_totaal,
                           " is niet de som van  f50_2060_commissies, f50_2061_erelonenofvacatie, "
                           "f50_2062_voordelenaardbedrag, f50_2063_kosten");
        return;
    }

    // Needed for negative totals: with both cells empty the comparison below would be 0 > total,
    // which would report a total of -5.00 that matches its parts.
    if (f50_2066_sportremuneration.is_empty() && f50_2067_managerremuneration.is_empty()) return;
    const auto sport = cents_of(f50_2066_sportremuneration);
    const auto manager = cents_of(f50_2067_managerremuneration);
    if (!sport || !manager) return;
    // Equality passes. With a total of 100.00, remunerations of 60.00 and 50.00 give 11000 > 10000
    // and are reported; 60.00 and 40.00 are not.
    if (*sport + *manager > *totaal) {
        record_single_cell(failures, "f50_2064_totaal", pos_eerstveld, "f50_2064_totaal", f50_2064_totaal,
                           " moet groter dan of gelijk zijn aan de som van f50_2066_sportremuneration en "
                           "f50_2067_managerremuneration");
    }
}

void Check_identificatie(const CellPosition& pos_eerstveld, const CellValue& f2011_nationaalnr,
                         const CellValue& f2013_naam, const CellValue& f2015_adres,
                         const CellValue& f2016_postcodebelgisch, const CellValue& f2017_gemeente,
                         const CellValue& f2018_landwoonplaats, FailureRecorder& failures,
                         std::string_view postcode_field) {
    // A filled number ends the check whatever it contains; its form is not judged here.
    if (!f2011_nationaalnr.is_empty()) return;
    const bool something_missing = f2013_naam.is_empty() || f2015_adres.is_empty() ||
                                   f2016_postcodebelgisch.is_empty() || f2017_gemeente.is_empty() ||
                                   f2018_landwoonplaats.is_empty();
    if (!something_missing) return;
    // The text lists all the required fields, not the ones that are missing, so `postcode_field`
    // must name the cell whose value was passed in.
    record_single_cell(failures, "f2011_nationaalnr", pos_eerstveld, "f2011_nationaalnr", f2011_nationaalnr,
                       " is leeg, dan moeten al deze velden ingvuld zijn: 2013_naam, f2015_adres, " +
                           std::string(postcode_field) + ", f2017_gemeente , f2018_landwoonplaats ");
}

void Check_voornamen(const CellPosition& pos_eerstveld, const CellValue& f2011_nationaalnr,
                     const CellValue& f50_2030_aardpersoon, const CellValue& f50_2110_kbonbr,
                     const CellValue& f2114_voornamen, FailureRecorder& failures) {
    if (!equals_number(f50_2030_aardpersoon, 1)) return;
    // One filled cell of these three is enough to pass, so a KBO number excuses missing first
    // names just as a national number does.
    if (!f2114_voornamen.is_empty() || !f2011_nationaalnr.is_empty() || !f50_2110_kbonbr.is_empty()) return;
    record_single_cell(failures, "f2114_voornamen", pos_eerstveld, "f2114_voornamen", f2114_voornamen,
                       " is verplicht indien natuurlijke persoon en geen f50_2110_kbonbr ");
}

void Check_2031(const CellPosition& /*pos_eerstveld*/, const CellPosition& pos_tweedeveld,
                const CellValue& f50_2031_nihil, const CellValue& f50_2065_werkelijkbetaaldb,
                FailureRecorder& failures) {
    if (!equals_number(f50_2031_nihil, 1)) return;
    if (equals_number(f50_2065_werkelijkbetaaldb, 0)) return;
    // The cell is that of the paid amount, but the field and value in the text are those of the
    // flag, so the two names differ on purpose.
    record_single_cell(failures, "f50_2065_werkelijkbetaaldb", pos_tweedeveld, "f50_2031_nihil", f50_2031_nihil,
                       " nihil kan enkel 1 zijn als f50_2065_werkelijkbetaaldb gelijk is aan 0 ");
}

void check_line(std::int64_t rijnr, const Line& line, const LineCheckParameters& parameters,
                FailureRecorder& failures) {
    // The positions index the line directly, without a bounds check, so they must lie within it.
    // The result is a reference into `line`, not a copy.
    const auto at = [&](int pos) -> const CellValue& { return line[static_cast<std::size_t>(pos)]; };
    const auto cell = [&](int pos) { return CellPosition{rijnr, pos}; };

    Check_2110(cell(pos_f50_2030_aardpersoon), cell(pos_f2011_nationaalnr), cell(pos_f50_2110_kbonbr),
               at(pos_f50_2030_aardpersoon), at(pos_f2011_nationaalnr), at(pos_f50_2110_kbonbr), failures);
    Check_totaal(cell(pos_f50_2064_totaal), at(pos_f50_2060_commissies), at(pos_f50_2061_erelonenofvacatie),
                 at(pos_f50_2062_voordelenaardbedrag), at(pos_f50_2063_kosten), at(pos_f50_2064_totaal),
                 at(pos_f50_2066_sportremuneration), at(pos_f50_2067_managerremuneration), failures);
    // Belgium is 0 in the workbook, 150 as an INS code.
    const CellValue& country = at(pos_f2018_landwoonplaats);
    // A negative position means that the form asks no foreign post code. An empty country also
    // keeps the Belgian one, so a line without a country is asked for the Belgian field.
    const bool abroad_asks_foreign = parameters.identification_abroad_postcode_pos >= 0 && !country.is_empty() &&
                                     !equals_number(country, 0) && !equals_number(country, 150);
    const int postcode_pos =
        abroad_asks_foreign ? parameters.identification_abroad_postcode_pos : parameters.identification_postcode_pos;
    // Chosen by the same condition as the position, so that the message names the very cell whose
    // value is tested.
    const std::string_view postcode_field = abroad_asks_foreign ? parameters.identification_abroad_postcode_field
                                                                : parameters.identification_postcode_field;
    Check_identificatie(cell(pos_f2011_nationaalnr), at(pos_f2011_nationaalnr), at(pos_f2013_naam),
                        at(pos_f2015_adres), at(postcode_pos), at(pos_f2017_gemeente),
                        at(pos_f2018_landwoonplaats), failures, postcode_field);
    Check_voornamen(cell(pos_f2114_voornamen), at(pos_f2011_nationaalnr), at(pos_f50_2030_aardpersoon),
                    at(pos_f50_2110_kbonbr), at(pos_f2114_voornamen), failures);
    Check_2031(cell(pos_f50_2031_nihil), cell(pos_f50_2065_werkelijkbetaaldb), at(pos_f50_2031_nihil),
               at(pos_f50_2065_werkelijkbetaaldb), failures);
}

}  // namespace fiche
