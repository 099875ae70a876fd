/*
 * Turns raw cells into debtor, contact, fiche and deletion records, and gathers failures for the
 * values that the 2026 declaration does not accept. Mapping goes on after a failure, so one pass
 * reports the problems of a whole row; a record that comes with failures may therefore hold
 * refused values or defaults. map_general_data() and map_line_values() look at their own cells
 * alone. LineMapper adds what depends on the rows before: numbered keys for fiches without one,
 * and the rule that a key occurs once, which is why the lines and deletions of a declaration have
 * to go through the same LineMapper.
 */
#include "declaration/jsonl/workbook_mapping.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "declaration/jsonl/amounts.h"
#include "declaration/jsonl/fiche_keys.h"
#include "declaration/jsonl/field_rules.h"
#include "declaration/jsonl/layout_2026.h"
#include "xlsx/utf8.h"

namespace fiche::jsonl {

namespace {

// Lengths the 2026 schemas allow.
constexpr std::size_t max_street = 100;
constexpr std::size_t max_city = 100;
constexpr std::size_t max_postcode = 50;
// Applies to a person's name and first names and to the contact's names; the names of legal
// persons and of the debtor have the longer limit below.
constexpr std::size_t max_name_item = 50;
constexpr std::size_t max_organisation_name = 255;
constexpr std::size_t max_birthplace = 255;

// A row may end before the last column of the layout. A cell past its end reads as an empty one,
// so callers need no length test; the empty cell is static because a reference to it is returned.
const CellValue& cell_at(std::span<const CellValue> cells, std::size_t index) {
    static const CellValue empty;
    return index < cells.size() ? cells[index] : empty;
}

// The number may be stored as an integer, a real or a boolean, so 1, 1.0 and TRUE all equal 1. A
// cell of another kind does not match, whatever it says.
bool equals_small_integer(const CellValue& value, int n) {
    return (value.is_integer() && value.as_integer() == n) || (value.is_real() && value.as_real() == n) ||
           (value.is_boolean() && static_cast<int>(value.as_boolean()) == n);
}

// Failures of one row, one entry per cell and field, messages prefixed with
// the cell so that each names it on its own.
class FailureCollector {
public:
    FailureCollector(int sheet, std::int64_t row) : sheet_(sheet), row_(row) {}

    // A second message for the same column and field joins the failure already there, which keeps
    // the value text of the first call. The collector holds one row, so the row needs no
    // comparing.
    void add(int column, std::string_view field, const CellValue& value, const std::string& message) {
        std::string text = "cel " + cell_name(column, row_) + ": " + message;
        for (auto& failure : failures_) {
            if (failure.column == column && failure.field == field) {
                failure.messages.push_back(std::move(text));
                return;
            }
        }
        failures_.push_back(Failure{sheet_, row_, column, std::string(field), value_text(value), {std::move(text)}});
    }

    Failures& failures() { return failures_; }

private:
    int sheet_;
    std::int64_t row_;
    Failures failures_;
};

std::string length_message(std::string_view what, std::size_t length, std::size_t maximum) {
    return std::string(what) + " is " + std::to_string(length) + " tekens lang; de aangifte vanaf 2026 aanvaardt er hoogstens " +
           std::to_string(maximum);
}

// A text zone whose length the schema limits.
std::string limited_text(FailureCollector& failures, int column, std::string_view field, const CellValue& value,
                         std::string_view what, std::size_t maximum) {
    std::string text = zone_text(value);
    // Measured with utf8_length() and not size(), since the limits count characters and an
    // accented letter takes more than one byte.
    const std::size_t length = utf8_length(text);
    if (length > maximum) {
        failures.add(column, field, value, length_message(what, length, maximum));
    }
    // The text is returned uncut even when it is too long; the failure is what tells the caller.
    return text;
}

std::string amount_message(AmountProblem problem) {
    // There is no default branch, so that a compiler can warn when a new AmountProblem has no
    // message.
    switch (problem) {
        case AmountProblem::not_a_number: return "bedrag moet een getal zijn";
        case AmountProblem::negative: return "bedrag mag niet negatief zijn";
        case AmountProblem::too_many_decimals: return "bedrag mag hoogstens twee decimalen hebben (eurocent)";
        case AmountProblem::too_large: return "bedrag is te groot";
        case AmountProblem::none: break;
    }
    return {};
}

std::optional<std::int64_t> amount(FailureCollector& failures, std::span<const CellValue> line, int column,
                                   std::string_view field) {
    const CellValue& value = cell_at(line, static_cast<std::size_t>(column));
    const AmountReading reading = read_amount(value);
    if (reading.problem != AmountProblem::none) {
        failures.add(column, field, value, amount_message(reading.problem));
    }
    return reading.cents;
}

std::string date_text(const DateTime& date) {
    // The padding gives ten characters for a year of four digits, such as 1980-03-05, the form
    // that is_calendar_date() accepts. snprintf() cuts off whatever would not fit the buffer.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::string lower_ascii(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 letters can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Address map_line_address(FailureCollector& failures, std::span<const CellValue> line) {
    Address address;
    address.street = limited_text(failures, pos_adres, "f2015_adres", cell_at(line, pos_adres), "adres", max_street);
    address.city = limited_text(failures, pos_gemeente, "f2017_gemeente", cell_at(line, pos_gemeente), "gemeente", max_city);

    const CellValue& country = cell_at(line, pos_landwoonplaats);
    // An unknown code leaves address.country empty, which the postcode rules below test for.
    if (auto code = ins_country(country)) {
        address.country = *code;
    } else {
        failures.add(pos_landwoonplaats, "f2018_landwoonplaats", country,
                     "landcode " + value_text(country) +
                         " is geen gekende INS-landcode (0 of 150 voor België, anders drie cijfers, bv. 111 Frankrijk, "
                         "129 Nederland, 103 Duitsland)");
    }

    const CellValue& belgian = cell_at(line, pos_postcodebelgisch);
    const CellValue& foreign = cell_at(line, pos_buitenlandspostnummer);
    const bool in_belgium = address.country == belgium_ins_code;
    // Without a known country it cannot be told which of the two postcodes is out of place, so
    // neither is refused. With Belgium and a filled foreign postcode, the failure points to the
    // foreign cell.
    if (!address.country.empty()) {
        if (in_belgium && !zone_text(foreign).empty()) {
            failures.add(pos_buitenlandspostnummer, "f2112_buitenlandspostnummer", foreign,
                         "buitenlandse postcode enkel voor wie in het buitenland woont; voor België kolom G");
        }
        if (!in_belgium && !zone_text(belgian).empty()) {
            failures.add(pos_postcodebelgisch, "f2016_postcodebelgisch", belgian,
                         "Belgische postcode enkel voor wie in België woont; voor het buitenland kolom J");
        }
    }
    // An unknown country ends up in the second branch, so the foreign postcode is the one taken
    // over and measured.
    if (in_belgium) {
        address.postcode = limited_text(failures, pos_postcodebelgisch, "f2016_postcodebelgisch", belgian, "postcode", max_postcode);
    } else {
        address.postcode = limited_text(failures, pos_buitenlandspostnummer, "f2112_buitenlandspostnummer", foreign,
                                        "buitenlandse postcode", max_postcode);
    }
    return address;
}

// Reads the numbers by which a beneficiary is identified. b.kind must be set before the call,
// because the same cell holds an 11-digit national number for a natural person and a 10-digit
// enterprise number for a legal person. An empty number is accepted in each case; a number that is
// refused still stays in `b`.
void map_identification(FailureCollector& failures, std::span<const CellValue> line, Beneficiary& b) {
    const CellValue& national = cell_at(line, pos_nationaalnr);
    if (b.kind == BeneficiaryKind::natural_person) {
        b.ssin = identification_digits(national, 11);
        if (!b.ssin.empty() && !is_ssin(b.ssin)) {
            failures.add(pos_nationaalnr, "f2011_nationaalnr", national,
                         "rijksregisternummer moet 11 cijfers zijn met een geldige maand, dag en controlegetal (00 tot 97)");
        }
        // A natural person can have an enterprise number beside the national number, in a cell of
        // its own and with a narrower rule for the first digit than a legal person has.
        const CellValue& kbo = cell_at(line, pos_kbonbr);
        b.cbein = identification_digits(kbo, 10);
        if (!b.cbein.empty() && !is_person_cbein(b.cbein)) {
            failures.add(pos_kbonbr, "f50_2110_kbonbr", kbo,
                         "ondernemingsnummer van een natuurlijke persoon moet 10 cijfers zijn, beginnend met 0 of 1");
        }
    } else {
        // A legal person's number is stored in cbein though it comes from the national number
        // cell, so a failure names that cell. ssin is left untouched.
        b.cbein = identification_digits(national, 10);
        if (!b.cbein.empty() && !is_organisation_cbein(b.cbein)) {
            failures.add(pos_nationaalnr, "f2011_nationaalnr", national,
                         "ondernemingsnummer van een rechtspersoon moet 10 cijfers zijn, beginnend met 0, 1 of 9");
        }
    }
    const CellValue& tin = cell_at(line, pos_fiscaalidentificat);
    // is_tin() judges the compacted form, which is also the form that is stored.
    b.tin = compact_tin(tin);
    if (!b.tin.empty() && !is_tin(b.tin)) {
        failures.add(pos_fiscaalidentificat, "f50_2109_fiscaalidentificat", tin,
                     "fiscaal identificatienummer mag naast spaties, punten, streepjes en schuine strepen enkel letters "
                     "en cijfers bevatten");
    }
}

void map_person_details(FailureCollector& failures, std::span<const CellValue> line, Beneficiary& b) {
    // An empty name is not refused here, whereas map_line_values() does refuse it for a legal
    // person.
    b.name = limited_text(failures, pos_naam, "f2013_naam", cell_at(line, pos_naam), "naam", max_name_item);
    const std::string first = limited_text(failures, pos_voornamen, "f2114_voornamen", cell_at(line, pos_voornamen),
                                           "voornamen", max_name_item);
    // The cell is taken as one item and not split at spaces, so two first names in it make one
    // entry and share the limit of 50. An empty cell adds no entry, which keeps the list empty.
    if (!first.empty()) {
        b.first_names.push_back(first);
    }
    const CellValue& birth = cell_at(line, pos_geboortedatum);
    // The cell must really hold a date: a text that merely looks like one, such as "1980-03-05",
    // is refused. An empty cell leaves birth_date empty.
    if (birth.is_date_time()) {
        b.birth_date = date_text(birth.as_date_time());
    } else if (!zone_text(birth).empty()) {
        failures.add(pos_geboortedatum, "f2012_geboortedatum", birth, "geboortedatum moet een datum zijn");
    }
    b.birthplace = limited_text(failures, pos_birthplace, "f2105_birthplace", cell_at(line, pos_birthplace),
                                "geboorteplaats", max_birthplace);
}

void map_zones(FailureCollector& failures, std::span<const CellValue> line, std::int64_t sequence, FicheZones& z) {
    // The sequence number comes from the caller and not from a cell.
    z.sequence = std::to_string(sequence);
    z.commissions = amount(failures, line, pos_2060_commissies, "f50_2060_commissies");
    z.fees = amount(failures, line, pos_2061_erelonen, "f50_2061_erelonenofvacatie");
    z.benefits = amount(failures, line, pos_2062_voordelen, "f50_2062_voordelenaardbedrag");
    z.costs = amount(failures, line, pos_2063_kosten, "f50_2063_kosten");
    z.sport = amount(failures, line, pos_2066_sport, "f50_2066_sportremuneration");
    z.trainers = amount(failures, line, pos_2067_manager, "f50_2067_managerremuneration");
    z.paid = amount(failures, line, pos_2065_betaald, "f50_2065_werkelijkbetaaldb");

    const CellValue& nihil = cell_at(line, pos_2031_nihil);
    // A written 0 and an empty cell are kept apart: 0 assigns false, while an empty cell leaves
    // z.nihil at its initial value.
    if (equals_small_integer(nihil, 1)) {
        z.nihil = true;
    } else if (equals_small_integer(nihil, 0)) {
        z.nihil = false;
    } else if (!zone_text(nihil).empty()) {
        failures.add(pos_2031_nihil, "f50_2031_nihil", nihil, "nihil moet 0 of 1 zijn");
    }

    // These three texts are taken over without a length test.
    z.comment = zone_text(cell_at(line, pos_2099_comment));
    z.nature = zone_text(cell_at(line, pos_2103_aard));
    z.profession = zone_text(cell_at(line, pos_f50_2107_beroep));

    const CellValue& correction = cell_at(line, pos_f50_2205_correctie);
    // There is no branch for 0 as there is for nihil: 1 sets the mark, an empty cell leaves it
    // alone, and any other cell with text is refused.
    if (equals_small_integer(correction, 1)) {
        z.correction = true;
    } else if (!zone_text(correction).empty()) {
        failures.add(pos_f50_2205_correctie, "f50_2205_correctie", correction,
                     "correctie moet 1 zijn (vervangt een eerder verzonden fiche) of leeg blijven");
    }
}

}  // namespace

MappedGeneral map_general_data(std::span<const CellValue> column_c) {
    // Row numbers count from 1 and the span from 0, so row 5 is column_c[4].
    const auto at = [&](int row) -> const CellValue& { return cell_at(column_c, static_cast<std::size_t>(row - 1)); };
    // Each general cell has its own row, so the collector is made per cell.
    MappedGeneral mapped;
    Failures all;
    // Runs `judge` at once and moves its failures to `all`, so the failures follow the order of
    // the calls below.
    const auto collect = [&](int row, auto&& judge) {
        FailureCollector cell(general_sheet_index, row);
        judge(cell);
        for (auto& f : cell.failures()) {
            all.push_back(std::move(f));
        }
    };
    // Columns count from 0, so C is 2.
    constexpr int column_c_index = 2;

    Debtor& debtor = mapped.data.debtor;
    // Comes first because the keys of the debtor and the contact are both made from this number.
    // Unlike a beneficiary's, it may not be empty: the rule asks for ten digits and there is no
    // test for emptiness before it.
    collect(row_kbo, [&](FailureCollector& f) {
        debtor.cbein = identification_digits(at(row_kbo), 10);
        if (!is_organisation_cbein(debtor.cbein)) {
            f.add(column_c_index, "v0024_nationaalnr", at(row_kbo),
                  "ondernemingsnummer van de aangever moet 10 cijfers zijn, beginnend met 0, 1 of 9");
        }
    });
    collect(row_naam, [&](FailureCollector& f) {
        debtor.name = limited_text(f, column_c_index, "v0014_naam", at(row_naam), "naam", max_organisation_name);
        // An empty name passes the length test, so its absence needs a test of its own.
        if (debtor.name.empty()) {
            f.add(column_c_index, "v0014_naam", at(row_naam), "naam van de aangever ontbreekt");
        }
    });
    collect(row_adres, [&](FailureCollector& f) {
        debtor.address.street = limited_text(f, column_c_index, "v0015_adres", at(row_adres), "adres", max_street);
    });
    collect(row_postcode, [&](FailureCollector& f) {
        debtor.address.postcode = limited_text(f, column_c_index, "v0016_postcode", at(row_postcode), "postcode", max_postcode);
    });
    collect(row_gemeente, [&](FailureCollector& f) {
        debtor.address.city = limited_text(f, column_c_index, "v0017_gemeente", at(row_gemeente), "gemeente", max_city);
    });
    // No country is read from the sheet: the debtor's address is put in Belgium, and its postcode
    // is measured without a check on the country.
    debtor.address.country = belgium_ins_code;
    debtor.key = debtor_key(debtor.cbein);

    Contact& contact = mapped.data.contact;
    contact.key = contact_key(debtor.cbein);
    collect(row_telefoon, [&](FailureCollector& f) {
        const std::string written = zone_text(at(row_telefoon));
        // The telephone number may be left out, and the contact then has neither a landline nor a
        // mobile number.
        if (written.empty()) {
            return;
        }
        // The one number on the sheet goes to either mobile or landline, as international_phone()
        // judges it; the other stays empty.
        if (const auto phone = international_phone(written)) {
            (phone->mobile ? contact.mobile : contact.landline) = phone->international;
        } else {
            f.add(column_c_index, "v0018_telefoonnummer", at(row_telefoon),
                  "telefoonnummer kan niet internationaal geschreven worden; schrijf het als tekst met het netnummer "
                  "(09 234 56 78) of met het landnummer (+32 9 234 56 78)");
        }
    });
    collect(row_email, [&](FailureCollector& f) {
        contact.email = zone_text(at(row_email));
        // An empty address is refused too, since the pattern asks for text on both sides of the
        // "@".
        if (!is_platform_email(contact.email)) {
            f.add(column_c_index, "v0023_emailadres", at(row_email),
                  "e-mailadres heeft niet de vorm naam@domein.be die de aangifte vanaf 2026 eist (voor de @ enkel "
                  "letters, cijfers en . _ % + -)");
        }
    });
    collect(row_contact_taal, [&](FailureCollector& f) {
        // Capitals make no difference, so "NL" is read as "nl". An empty cell means Dutch; on any
        // other value the failure is added and contact.language is not assigned.
        const std::string language = lower_ascii(zone_text(at(row_contact_taal)));
        if (language.empty()) {
            contact.language = "nl";
        } else if (language == "nl" || language == "fr" || language == "de") {
            contact.language = language;
        } else {
            f.add(column_c_index, "contact_taal", at(row_contact_taal), "taal van de contactpersoon moet nl, fr of de zijn");
        }
    });
    collect(row_contact_voornaam, [&](FailureCollector& f) {
        const std::string first = limited_text(f, column_c_index, "contact_voornaam", at(row_contact_voornaam),
                                               "voornaam", max_name_item);
        if (!first.empty()) {
            contact.first_names.push_back(first);
        }
    });
    // The cell for the family name goes first, and the contact person's cell is used when that one
    // is empty. The choice is made before collecting because the row and the field in a failure
    // must belong to the cell that was really read.
    const int last_name_row = zone_text(at(row_contact_familienaam)).empty() ? row_contactpersoon : row_contact_familienaam;
    collect(last_name_row, [&](FailureCollector& f) {
        const char* field = last_name_row == row_contactpersoon ? "v0021_contactpersoon" : "contact_familienaam";
        const std::string last = limited_text(f, column_c_index, field, at(last_name_row), "naam", max_name_item);
        if (!last.empty()) {
            contact.last_names.push_back(last);
        }
    });

    mapped.failures = std::move(all);
    return mapped;
}

MappedFiche map_line_values(std::span<const CellValue> line, std::int64_t row, std::int64_t sequence,
                            std::string_view debtor_cbein) {
    FailureCollector failures(line_sheet_index, row);
    MappedFiche mapped;
    Fiche& fiche = mapped.fiche;
    fiche.row = row;
    Beneficiary& b = fiche.beneficiary;

    const CellValue& kind = cell_at(line, pos_aardpersoon);
    // A 1 assigns nothing, so this relies on natural_person being the initial kind. After a wrong
    // kind the rest of the row is still judged by that initial kind, and further failures can
    // follow from it.
    if (equals_small_integer(kind, 2)) {
        b.kind = BeneficiaryKind::legal_person;
    } else if (!equals_small_integer(kind, 1)) {
        failures.add(pos_aardpersoon, "f50_2030_aardpersoon", kind, "aard persoon moet 1 (natuurlijke persoon) of 2 (rechtspersoon) zijn");
    }
    map_identification(failures, line, b);
    if (b.kind == BeneficiaryKind::natural_person) {
        map_person_details(failures, line, b);
    } else {
        b.name = limited_text(failures, pos_naam, "f2013_naam", cell_at(line, pos_naam), "naam", max_organisation_name);
        if (b.name.empty()) {
            failures.add(pos_naam, "f2013_naam", cell_at(line, pos_naam), "naam van de rechtspersoon ontbreekt");
        }
    }
    b.address = map_line_address(failures, line);
    // beneficiary_id() is given the whole beneficiary, so this comes after its numbers, name and
    // address have been filled in.
    b.key = beneficiary_key(debtor_cbein, beneficiary_id(b));

    map_zones(failures, line, sequence, fiche.zones);

    const CellValue& own = cell_at(line, pos_fiche_sleutel);
    fiche.key = zone_text(own);
    // Tells LineMapper::map_line() whether it has to derive a key. Here the key simply stays empty
    // when the sheet gives none.
    fiche.own_key = !fiche.key.empty();
    if (utf8_length(fiche.key) > max_key_length) {
        failures.add(pos_fiche_sleutel, "fiche_sleutel", own, length_message("sleutel", utf8_length(fiche.key), max_key_length));
    }

    mapped.failures = std::move(failures.failures());
    return mapped;
}

// The mapped values are dropped and the failures kept, so checking and mapping cannot come to
// apply different rules.
Failures check_general_2026(std::span<const CellValue> column_c) { return map_general_data(column_c).failures; }

Failures check_line_2026(std::span<const CellValue> line, std::int64_t row, std::string_view debtor_cbein) {
    // The sequence number ends up in the mapped zones, which are dropped here, so 0 will do. Keys
    // used twice are not noticed this way, because that takes a LineMapper.
    return map_line_values(line, row, 0, debtor_cbein).failures;
}

LineMapper::LineMapper(std::string debtor_cbein) : debtor_cbein_(std::move(debtor_cbein)) {}

bool LineMapper::claim(const std::string& key, Origin origin, int column, const CellValue& value, Failures& failures) {
    // `first` is the origin that claimed the key before. If rows 5, 9 and 12 share a key, the
    // failures of rows 9 and 12 both point to row 5.
    const auto [first, fresh] = keys_.try_emplace(key, origin);
    if (fresh) {
        return true;
    }
    std::string where = "rij " + std::to_string(first.row);
    // The sheet is named when the earlier use is on another one, as a row number alone would then
    // be read as a row of the same sheet.
    if (first.sheet != origin.sheet) {
        where += " van " + sheet_name(first.sheet);
    }
    failures.push_back(Failure{origin.sheet, origin.row, column, origin.sheet == line_sheet_index ? "fiche_sleutel" : "verwijder_sleutel",
                               value_text(value),
                               {"cel " + cell_name(column, origin.row) + ": sleutel " + key + " komt ook voor op " + where +
                                "; elke sleutel mag maar eenmaal in de aangifte staan"}});
    return false;
}

MappedFiche LineMapper::map_line(std::span<const CellValue> line, std::int64_t row, std::int64_t sequence) {
    MappedFiche mapped = map_line_values(line, row, sequence, debtor_cbein_);
    Fiche& fiche = mapped.fiche;
    if (!fiche.own_key) {
        const std::string id = beneficiary_id(fiche.beneficiary);
        // The count is kept per beneficiary and raised before use, so the first fiche without a
        // key of its own gets 1 and the next one for the same beneficiary gets 2. Fiches with
        // their own key are not counted. The order of the rows thus decides the derived keys, and
        // mapping a row twice would give it a different one.
        fiche.key = derived_fiche_key(debtor_cbein_, id, ++derived_count_.try_emplace(id, 0).first);
        if (utf8_length(fiche.key) > max_key_length) {
            // The key cell is empty in this case, hence "None" as the value; the failure still
            // points to that cell, where an own key can be filled in.
            mapped.failures.push_back(Failure{line_sheet_index, row, pos_fiche_sleutel, "fiche_sleutel", "None",
                                              {"cel " + cell_name(pos_fiche_sleutel, row) +
                                               ": de afgeleide sleutel is langer dan 255 tekens; geef een eigen sleutel"}});
        }
    }
    // Derived keys are claimed like written ones, so a written key that equals a derived one is
    // reported at whichever row comes second.
    claim(fiche.key, Origin{line_sheet_index, row}, pos_fiche_sleutel, cell_at(line, pos_fiche_sleutel), mapped.failures);
    return mapped;
}

MappedDeletion LineMapper::map_deletion(const CellValue& key, std::int64_t row) {
    MappedDeletion mapped;
    mapped.deletion.row = row;
    mapped.deletion.key = zone_text(key);
    // An empty cell is no failure: the deletion goes back with an empty key, by which the caller
    // can tell, and nothing is claimed.
    if (mapped.deletion.key.empty()) {
        return mapped;
    }
    const std::size_t length = utf8_length(mapped.deletion.key);
    if (length > max_key_length) {
        mapped.failures.push_back(Failure{deletion_sheet_index, row, 0, "verwijder_sleutel", value_text(key),
                                          {"cel " + cell_name(0, row) + ": " + length_message("sleutel", length, max_key_length)}});
    }
    // Deletions and fiches share one set of keys, so deleting a key that a fiche of the same
    // declaration carries is reported as a duplicate. A key that is too long is claimed as well
    // and can give both failures.
    claim(mapped.deletion.key, Origin{deletion_sheet_index, row}, 0, key, mapped.failures);
    return mapped;
}

}  // namespace fiche::jsonl
