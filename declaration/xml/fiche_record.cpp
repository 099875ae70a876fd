/*
 * Turns one sheet line into the text of one fiche record and its control total. The amounts are
 * converted to cents and added up before any text is appended, because the control total stands
 * ahead of the amounts in the record and a failed conversion must leave the buffer alone. One
 * table ties each amount's element name to its sheet column and log text, and its order is shared
 * by conversion, logging and output. The writer holds only the start text built in its
 * constructor, so appending changes nothing but the caller's buffer.
 */
#include "declaration/xml/fiche_record.h"

#include "base/checked_arithmetic.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "form/amount_cents.h"
#include "form/conversions.h"
#include "declaration/xml/xml_declaration.h"
#include "declaration/xml/xml_text.h"

namespace fiche {
namespace {

// An entry's place in the table is also its index in FicheAmounts::cents, so moving an entry moves
// the amount in the record as well.
struct AmountField {
    // Used both as the element name and to name the field in an error message.
    std::string_view name;
    // Column index within the line, unrelated to the entry's place in the table.
    int pos;
    std::string_view log_message;
};

// Element order; the sheet columns are in another order (2103 sits between
// 2062 and 2063, and 2065 comes after 2067).
constexpr std::array<AmountField, fiche_amount_count> amount_fields{{
    {"f50_2060_commissies", pos_f50_2060_commissies, "rek_f50_2060_commissies %s"},
    {"f50_2061_erelonenofvacatie", pos_f50_2061_erelonenofvacatie, "rek_f50_2061_erelonenofvacatie %s"},
    {"f50_2062_voordelenaardbedrag", pos_f50_2062_voordelenaardbedrag, "rek_f50_2062_voordelenaardbedrag %s"},
    {"f50_2063_kosten", pos_f50_2063_kosten, "rek_f50_2063_kosten %s"},
    {"f50_2064_totaal", pos_f50_2064_totaal, "rek_f50_2064_totaal %s"},
    {"f50_2065_werkelijkbetaaldb", pos_f50_2065_werkelijkbetaaldb, "rek_f50_2065_werkelijkbetaaldb %s"},
    {"f50_2066_sportremuneration", pos_f50_2066_sportremuneration, "rek_f50_2066_sportremuneration %s"},
    {"f50_2067_managerremuneration", pos_f50_2067_managerremuneration, "rek_f50_2067_managerremuneration %s"},
}};

std::string row_prefix(std::int64_t row) { return "Blad Fische28150 rij " + std::to_string(row) + ": "; }

// Both failures share the type AmountOverflow, and only the text differs: a numeric cell got here
// because its cents do not fit, any other filled cell because it holds no number.
[[noreturn]] void throw_amount_error(std::int64_t row, std::string_view field, const CellValue& value) {
    std::string message = row_prefix(row);
    message += "het bedrag in ";
    message += field;
    message += value.is_number() ? " is te groot voor de aangifte." : " is geen getal.";
    throw AmountOverflow(message);
}

void log_cents(const DebugLog& log, std::string_view message, std::int64_t cents) {
    // The longest 64-bit value, the lowest negative one, takes 20 characters, so the conversion
    // cannot run out of room. No terminating zero is written, hence the view built from the end
    // pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, cents).ptr;
    log.debug(message, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Logs in two rounds: first the filled amounts alone, then all eight by name with 0 for an empty
// one. A line with three filled amounts gives 3 + 8 = 11 messages.
void log_amounts(const DebugLog& log, const FicheAmounts& amounts) {
    for (const auto& cents : amounts.cents)
        if (cents) log_cents(log, "getDecimalInt --> %s", *cents);
    for (std::size_t i = 0; i < fiche_amount_count; ++i)
        log_cents(log, amount_fields[i].log_message, amounts.cents[i].value_or(0));
}

// Leaves the whole element out when the cell is not filled, where append_leaf_value would write it
// regardless.
void append_if_filled(std::string& out, std::string_view name, const CellValue& value) {
    if (is_filled(value)) append_leaf_value(out, name, value);
}

}  // namespace

FicheAmounts fiche_amounts(const Line& line, std::int64_t row) {
    FicheAmounts amounts;
    for (std::size_t i = 0; i < fiche_amount_count; ++i) {
        const AmountField& field = amount_fields[i];
        const CellValue& value = line[static_cast<std::size_t>(field.pos)];
        // The entry stays without a value, which later keeps its element out of the record; a
        // stored 0 would be written.
        if (!is_filled(value)) continue;
        const auto cents = amount_cents(value);
        if (!cents) throw_amount_error(row, field.name, value);
        amounts.cents[i] = *cents;
    }
    // A separate loop, so an amount that cannot be converted is reported before an overflow of the
    // sum. With 1500.00 in 2060, 2064 and 2065 the total is 3 x 150000 = 450000 cents.
    for (const auto& cents : amounts.cents) {
        if (!cents) continue;
        if (add_overflows(amounts.totaalcontrole, *cents, &amounts.totaalcontrole))
            throw AmountOverflow(row_prefix(row) +
                                 "het controletotaal f50_2059_totaalcontrole is te groot voor de aangifte.");
    }
    return amounts;
}

// Copies the general data into text here, so later changes to `general` do not reach the records.
// The element opened on the first line is closed by append().
FicheRecordWriter::FicheRecordWriter(const GeneralData& general) {
    append_start_line(record_start_, "Fiche28150");
    append_leaf_value(record_start_, "f2002_inkomstenjaar", general.v0002_inkomstenjaar);
    append_leaf_value(record_start_, "f2005_registratienummer", general.v0024_nationaalnr);
    append_leaf_value(record_start_, "f2007_division", general.a1007_division);
    append_leaf_text(record_start_, "f2008_typefiche", f2008_typefiche);
}

// Expects a validated line: the birth date must be a real date when filled, and name, address,
// municipality and country are written without a check for empty cells.
std::int64_t FicheRecordWriter::append(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                                       const DebugLog& log) const {
    // Converted first, so that an amount that does not fit leaves `out` as it was.
    const FicheAmounts amounts = fiche_amounts(line, row);
    const auto at = [&line](int pos) -> const CellValue& { return line[static_cast<std::size_t>(pos)]; };

    out += record_start_;
    append_leaf_number(out, "f2009_volgnummer", volgnr);
    if (const CellValue& nr = at(pos_f2011_nationaalnr); is_filled(nr))
        append_leaf_text(out, "f2011_nationaalnr", pad_nationaalnr(nr));
    if (const CellValue& birth = at(pos_f2012_geboortedatum); is_filled(birth)) {
        if (!birth.is_date_time())
            throw std::logic_error("f2012_geboortedatum op rij " + std::to_string(row) +
                                   " is geen datum: de regel is niet gevalideerd");
        append_leaf_text(out, "f2012_geboortedatum", write_date(birth.as_date_time()));
    }
    append_leaf_value(out, "f2013_naam", at(pos_f2013_naam));
    append_leaf_value(out, "f2015_adres", at(pos_f2015_adres));
    append_if_filled(out, "f2016_postcodebelgisch", at(pos_f2016_postcodebelgisch));
    append_leaf_value(out, "f2017_gemeente", at(pos_f2017_gemeente));
    append_leaf_value(out, "f2018_landwoonplaats", at(pos_f2018_landwoonplaats));
    append_leaf_text(out, "f2027_taalcode", "1");
    append_leaf_text(out, "f2028_typetraitement", "0");
    append_leaf_text(out, "f2029_enkelopgave325", "0");
    append_if_filled(out, "f2105_birthplace", at(pos_f2105_birthplace));
    append_if_filled(out, "f2112_buitenlandspostnummer", at(pos_f2112_buitenlandspostnummer));
    // Always present; empty content for first names that are not filled.
    if (const CellValue& voornamen = at(pos_f2114_voornamen); is_filled(voornamen))
        append_leaf_value(out, "f2114_voornamen", voornamen);
    else
        append_leaf_text(out, "f2114_voornamen", "");
    append_if_filled(out, "f50_2030_aardpersoon", at(pos_f50_2030_aardpersoon));
    append_if_filled(out, "f50_2031_nihil", at(pos_f50_2031_nihil));

    // Checked once here, so that no digits are formatted when logging is off.
    if (log.enabled()) log_amounts(log, amounts);

    append_leaf_number(out, "f50_2059_totaalcontrole", amounts.totaalcontrole);
    // Follows the table and not the sheet, so 2065 comes before 2066 although its column lies
    // after 2067.
    for (std::size_t i = 0; i < fiche_amount_count; ++i)
        if (amounts.cents[i]) append_leaf_number(out, amount_fields[i].name, *amounts.cents[i]);
    append_if_filled(out, "f50_2099_comment", at(pos_f50_2099_comment));
    append_if_filled(out, "f50_2103_advantagenature", at(pos_f50_2103_advantagenature));
    append_if_filled(out, "f50_2109_fiscaalidentificat", at(pos_f50_2109_fiscaalidentificat));
    append_if_filled(out, "f50_2110_kbonbr", at(pos_f50_2110_kbonbr));
    append_end_line(out, "Fiche28150");
    return amounts.totaalcontrole;
}

}  // namespace fiche
