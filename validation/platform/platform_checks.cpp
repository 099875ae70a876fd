/*
 * Applies the platform's own rules to one line or to the general data and returns the failures
 * sorted by cell. LineCheck runs four groups of tests over a line, and check_general_data tests
 * three cells of another sheet. Both judge values with the cell and identity number rules, take
 * their limits from the year's rules and gather messages in a Findings object. Findings joins all
 * messages on one cell into one failure and is emptied once, at the end.
 */
#include "validation/platform/platform_checks.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "validation/platform/cell_rules.h"
#include "validation/platform/identity_numbers.h"
#include "validation/platform/platform_messages.h"
#include "validation/platform/year_rules.h"
#include "xlsx/utf8.h"

namespace fiche::platform {
namespace {

// The field name of each column of a line, as the error report names it.
constexpr std::array<std::string_view, maxcols> line_fields = {
    "f2011_nationaalnr",            "f50_2110_kbonbr",            "f50_2030_aardpersoon",
    "f2013_naam",                   "f2114_voornamen",            "f2015_adres",
    "f2016_postcodebelgisch",       "f2017_gemeente",             "f2018_landwoonplaats",
    "f2112_buitenlandspostnummer",  "f2012_geboortedatum",        "f2105_birthplace",
    "f50_2109_fiscaalidentificat",  "f50_2060_commissies",        "f50_2061_erelonenofvacatie",
    "f50_2062_voordelenaardbedrag", "f50_2103_advantagenature",   "f50_2063_kosten",
    "f50_2064_totaal",              "f50_2066_sportremuneration", "f50_2067_managerremuneration",
    "f50_2065_werkelijkbetaaldb",   "f50_2031_nihil",             "f50_2099_comment",
};

// An amount column missing from this list gets neither the sign test nor the digit test.
constexpr std::array amount_positions = {
    pos_f50_2060_commissies,          pos_f50_2061_erelonenofvacatie, pos_f50_2062_voordelenaardbedrag,
    pos_f50_2063_kosten,              pos_f50_2064_totaal,            pos_f50_2066_sportremuneration,
    pos_f50_2067_managerremuneration, pos_f50_2065_werkelijkbetaaldb,
};

// Characters of the value text, without copying a text value.
std::size_t text_length(const CellValue& value) {
    return value.is_text() ? utf8_length(value.as_text()) : utf8_length(value_text(value));
}

constexpr std::size_t national_number_digits = 11;
constexpr std::size_t enterprise_number_digits = 10;

// Collects the messages of one sheet, one failure per cell.
class Findings {
public:
    Findings(Sheet sheet, std::int64_t row) : sheet_(sheet), row_(row) {}

    void add(int column, std::string_view field, const CellValue& value, std::string message) {
        // Row and column together identify the cell: on a line the column varies, in the general
        // data the row does. A second message for a known cell joins its failure, whose field and
        // value stay those of the first.
        auto found = std::find_if(failures_.begin(), failures_.end(),
                                  [&](const Failure& f) { return f.row == row_ && f.column == column; });
        if (found == failures_.end()) {
            failures_.push_back(Failure{sheet_, row_, column, std::string(field), value, {}});
            // push_back may move the elements, so `found` is set anew and not reused.
            found = failures_.end() - 1;
        }
        found->messages.push_back(std::move(message));
    }

    // Must be called before add() for a cell in another row. Otherwise, as the general data share
    // one column, messages on a new field would join the previous field's failure.
    void set_row(std::int64_t row) { row_ = row; }

    // In column order, and row order for the general data; a cell's
    // messages in the order they were found.
    std::vector<Failure> take() {
        // Messages are not found in column order: lengths() runs last, yet the address column
        // comes before the amounts.
        std::stable_sort(failures_.begin(), failures_.end(), [](const Failure& a, const Failure& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // Hands the list over and leaves nothing to collect, so this is the last call on the
        // object.
        return std::move(failures_);
    }

private:
    Sheet sheet_;
    std::int64_t row_;
    std::vector<Failure> failures_;
};

// A national number as the writer pads it (zeros before up to 11 digits
// when `pad` says so); a value that is not digits at all has the wrong length.
std::vector<NumberFault> national_faults_of(const CellValue& value, bool pad) {
    // An integer cell cannot hold leading zeros. With padding 123456789 is judged as 00123456789;
    // without it the nine digits are a wrong length.
    const auto digits = written_digits(value, pad ? national_number_digits : 0);
    return digits ? national_number_faults(*digits) : std::vector{NumberFault::wrong_length};
}

std::vector<NumberFault> enterprise_faults_of(const CellValue& value, bool pad) {
    const auto digits = written_digits(value, pad ? enterprise_number_digits : 0);
    return digits ? enterprise_number_faults(*digits) : std::vector{NumberFault::wrong_length};
}

// Keeps references to the rules and the line, so both must outlive the object. It is meant for a
// single run(), which empties the findings.
class LineCheck {
public:
    LineCheck(const YearRules& rules, std::int64_t row, const Line& line)
        : rules_(rules), row_(row), line_(line), findings_(Sheet::lines, row) {}

    std::vector<Failure> run() {
        identity_numbers();
        postcodes_and_foreign_address();
        amounts();
        lengths();
        return findings_.take();
    }

private:
    const CellValue& at(int pos) const { return line_[static_cast<std::size_t>(pos)]; }
    std::string cell(int pos) const { return cell_address(row_, pos); }
    void add(int pos, std::string message) {
        findings_.add(pos, line_fields[static_cast<std::size_t>(pos)], at(pos), std::move(message));
    }

    void identity_numbers() {
        // The kind decides which rule column A is held to; with an unknown kind the number is not
        // tested at all.
        const PersonKind kind = person_kind(at(pos_f50_2030_aardpersoon));
        // Column A: a natural person's national number, padded to 11 digits
        // as the writer pads it; a legal person's enterprise number (the
        // writer puts a zero before its 10 digits). An unknown kind is the
        // schema's to report.
        if (const CellValue& nr = at(pos_f2011_nationaalnr); is_filled_in(nr)) {
            if (kind == PersonKind::natural) {
                for (const NumberFault fault : national_faults_of(nr, true))
                    add(pos_f2011_nationaalnr, national_number_message(cell(pos_f2011_nationaalnr), fault));
            } else if (kind == PersonKind::legal) {
                for (const NumberFault fault : enterprise_faults_of(nr, true))
                    add(pos_f2011_nationaalnr, enterprise_number_message(cell(pos_f2011_nationaalnr), fault));
            }
        }
        // Column B is written as it is.
        if (const CellValue& kbo = at(pos_f50_2110_kbonbr); is_filled_in(kbo)) {
            // No padding here, so 123456789 has the wrong length in this column, while in column A
            // of a legal person it is tested as 0123456789.
            for (const NumberFault fault : enterprise_faults_of(kbo, false))
                add(pos_f50_2110_kbonbr, enterprise_number_message(cell(pos_f50_2110_kbonbr), fault));
        }
    }

    void postcodes_and_foreign_address() {
        // An unknown residence triggers neither branch, so a line with no country and no foreign
        // post code gets no message from this step.
        const Residence where = residence(at(pos_f2018_landwoonplaats), at(pos_f2112_buitenlandspostnummer));
        if (where == Residence::belgium) {
            if (const CellValue& postcode = at(pos_f2016_postcodebelgisch);
                is_filled_in(postcode) && !is_belgian_postcode(postcode))
                add(pos_f2016_postcodebelgisch, belgian_postcode_range_message(cell(pos_f2016_postcodebelgisch)));
            if (is_filled_in(at(pos_f2112_buitenlandspostnummer)))
                add(pos_f2112_buitenlandspostnummer,
                    foreign_postcode_in_belgium_message(cell(pos_f2112_buitenlandspostnummer)));
        } else if (where == Residence::abroad) {
            if (is_filled_in(at(pos_f2016_postcodebelgisch)))
                add(pos_f2016_postcodebelgisch, belgian_postcode_abroad_message(cell(pos_f2016_postcodebelgisch)));
            require_abroad(pos_f2013_naam, ForeignField::name);
            // First names are asked of a natural person alone; a legal or unknown kind passes
            // without them.
            if (person_kind(at(pos_f50_2030_aardpersoon)) == PersonKind::natural)
                require_abroad(pos_f2114_voornamen, ForeignField::first_names);
            require_abroad(pos_f2015_adres, ForeignField::address);
            require_abroad(pos_f2017_gemeente, ForeignField::municipality);
            // Can fail only when the foreign post code by itself made the line abroad. A line
            // therefore never misses both the country and that post code here.
            require_abroad(pos_f2018_landwoonplaats, ForeignField::country);
            require_abroad(pos_f2112_buitenlandspostnummer, ForeignField::postcode);
        }
    }

    void require_abroad(int pos, ForeignField field) {
        if (!is_filled_in(at(pos))) add(pos, foreign_resident_missing_message(cell(pos), field));
    }

    void amounts() {
        for (const int pos : amount_positions) {
            // The two tests are independent, so one cell can get both messages: with a limit of 4
            // digits, -100.00 is negative and its 10000 cents have 5 digits.
            if (is_negative_amount(at(pos))) add(pos, negative_amount_message(cell(pos)));
            if (has_too_many_cent_digits(at(pos), rules_.amount_cent_digits))
                add(pos, amount_too_long_message(cell(pos), rules_.amount_cent_digits));
        }
    }

    void lengths() {
        if (const CellValue& adres = at(pos_f2015_adres); is_filled_in(adres)) {
            const std::size_t length = text_length(adres);
            // Counted in characters, not bytes, so an accented letter does not use up extra room.
            // An address of exactly the permitted length passes.
            if (length > rules_.beneficiary_address_length)
                add(pos_f2015_adres,
                    text_too_long_message(cell(pos_f2015_adres), "het adres", length, rules_.beneficiary_address_length));
        }
    }

    const YearRules& rules_;
    std::int64_t row_;
    const Line& line_;
    Findings findings_;
};

constexpr std::int64_t row_c10 = 10;
constexpr std::int64_t row_c14 = 14;
constexpr std::int64_t row_c21 = 21;

}  // namespace

std::vector<Failure> check_line(int income_year, std::int64_t row, const Line& line) {
    // Construction and run() stay in one expression: should year_rules return a temporary, it
    // lives until the expression ends, and LineCheck holds only a reference to it.
    return LineCheck(year_rules(income_year), row, line).run();
}

// Visits the three cells from top to bottom and moves the row of `findings` along before each of
// the later ones. An empty cell is skipped without a message, as these tests judge content and not
// presence.
std::vector<Failure> check_general_data(int income_year, const GeneralData& general) {
    const YearRules rules = year_rules(income_year);
    Findings findings(Sheet::general_data, row_c10);

    if (is_filled_in(general.v0015_adres)) {
        const std::size_t length = text_length(general.v0015_adres);
        if (length > rules.sender_address_length)
            findings.add(general_data_column, "v0015_adres", general.v0015_adres,
                         text_too_long_message(cell_address(row_c10, general_data_column), "het adres", length,
                                               rules.sender_address_length));
    }

    findings.set_row(row_c14);
    if (is_filled_in(general.v0024_nationaalnr)) {
        // Not padded, so a number that lost its leading zero in the cell is reported as a wrong
        // length.
        for (const NumberFault fault : enterprise_faults_of(general.v0024_nationaalnr, false))
            findings.add(general_data_column, "v0024_nationaalnr", general.v0024_nationaalnr,
                         enterprise_number_message(cell_address(row_c14, general_data_column), fault));
    }

    findings.set_row(row_c21);
    if (is_filled_in(general.v0030_nationaalnummer)) {
        // Also without padding, unlike the national number in column A of a line: all 11 digits
        // must be in the cell.
        for (const NumberFault fault : national_faults_of(general.v0030_nationaalnummer, false))
            findings.add(general_data_column, "v0030_nationaalnummer", general.v0030_nationaalnummer,
                         national_number_message(cell_address(row_c21, general_data_column), fault));
    }
    return findings.take();
}

}  // namespace fiche::platform
