/*
 * Pins down how single cell values are judged: each case names a schema field, gives a value and
 * lists the exact messages that must come back, with an empty list for a value that passes. Both
 * tables take the same path: messages_for finds the field in a schema, judge finds the failures
 * and failure_messages words them. The lists are compared as vectors, so the order of the messages
 * counts as much as their text. Three plain tests then settle which fields accept an empty value
 * and what a wrong field name does. No workbook or report file is involved.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "form/schema.h"
#include "validation/schema_rules.h"

namespace fiche {
namespace {

using Messages = std::vector<std::string>;

CellValue text(std::string t) { return CellValue::text(std::move(t)); }
CellValue integer(std::int64_t v) { return CellValue::integer(v); }
CellValue real(double v) { return CellValue::real(v); }
// The time parts are zero, so the value is midnight at the start of the given day.
CellValue date(int y, int m, int d) { return CellValue::date_time(DateTime{y, m, d, 0, 0, 0, 0}); }
// A default-constructed CellValue is the empty cell, which differs from text(""): for v0014_naam
// the empty cell gives "waarde ontbreekt", the empty text "minstens 1 teken (nu 0)".
const CellValue empty;

// One row of the tables below. The field is a bare name that is looked up in the schema of the
// suite running the case, so the struct serves both schemas.
struct RuleCase {
    const char* field;
    CellValue value;
    Messages expected;  // empty: the value passes

    // GoogleTest prints a failing parameter through this operator. The brackets make blanks at the
    // ends visible, as in "BELCOTST ", which would otherwise look like a passing value.
    friend std::ostream& operator<<(std::ostream& os, const RuleCase& c) {
        return os << c.field << " = [" << value_text(c.value) << "]";
    }
};

// Words the failures when judge found at least one; a passing value gives the empty list that the
// cases write as {}. An unknown field name makes schema_entry throw std::logic_error, so a
// misspelt name in a table fails its case instead of passing unnoticed.
Messages messages_for(std::span<const SchemaEntry> schema, const RuleCase& c) {
    const SchemaEntry& entry = schema_entry(schema, c.field);
    const RuleFailures failures = judge(entry, c.value);
    // The value is needed a second time because the texts quote it: its length in "(nu 9)", or the
    // value itself in "niet toegelaten: 2024".
    return failures.any() ? failure_messages(entry, c.value, failures) : Messages{};
}

// The suite holds no state; it exists to tie its table to schema_algemeen, as LineRules does for
// schema_28150.
class GeneralDataRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(GeneralDataRules, GiveTheExpectedMessages) {
    EXPECT_EQ(messages_for(schema_algemeen, GetParam()), GetParam().expected);
}

// Allowed numbers are compared by value, so the real 2023.0 passes like the integer. One value can
// break several rules, and then the messages follow a fixed order: length comes before allowed
// values and before digits, while the XML message comes last. "01234567890x" has 12 characters and
// a letter, so it gives the length message, then the digits message. The 41 accented letters take
// 82 bytes and still pass. In "Firma\x01NV" the letter after the escape matters: a hex escape
// swallows any hex digits that follow it, so a letter from A to F there would change the
// character.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralDataRules,
    ::testing::Values(
        // Income year: only the integer 2023; a text never equals a number.
        RuleCase{"v0002_inkomstenjaar", integer(2023), {}},
        RuleCase{"v0002_inkomstenjaar", real(2023.0), {}},
        RuleCase{"v0002_inkomstenjaar", integer(2024), {"niet toegelaten: 2024 (toegelaten: 2023)"}},
        RuleCase{"v0002_inkomstenjaar", text("2023"), {"moet een getal zijn"}},
        RuleCase{"v0002_inkomstenjaar", CellValue::boolean(true), {"moet een getal zijn"}},
        RuleCase{"v0002_inkomstenjaar", empty, {"waarde ontbreekt"}},
        // File type: exact letters, case and blanks count.
        RuleCase{"v0010_bestandtype", text("BELCOTST"), {}},
        RuleCase{"v0010_bestandtype", text("BELCOTAX"), {}},
        RuleCase{"v0010_bestandtype", text("belcotst"), {"niet toegelaten: belcotst (toegelaten: BELCOTAX of BELCOTST)"}},
        RuleCase{"v0010_bestandtype",
                 text("BELCOTST "),
                 {"hoogstens 8 tekens (nu 9)", "niet toegelaten: BELCOTST  (toegelaten: BELCOTAX of BELCOTST)"}},
        // The run's own and fixed texts always pass.
        RuleCase{"v0011_aanmaakdatum", text("05-03-2024"), {}},
        RuleCase{"v0022_taalcode", text("1"), {}},
        RuleCase{"v0025_typeenvoi", text("0"), {}},
        RuleCase{"v0028_landwoonplaats", text("0"), {}},
        // Name: 41 characters pass, 42 fail; characters, not bytes, are counted.
        RuleCase{"v0014_naam", text(std::string(41, 'n')), {}},
        RuleCase{"v0014_naam", text(std::string(42, 'n')), {"hoogstens 41 tekens (nu 42)"}},
        RuleCase{"v0014_naam", text([] { std::string s; for (int i = 0; i < 41; ++i) s += "\xC3\xA9"; return s; }()), {}},
        RuleCase{"v0014_naam", text(""), {"minstens 1 teken (nu 0)"}},
        RuleCase{"v0014_naam", empty, {"waarde ontbreekt"}},
        // Telephone number: text of 9 to 12 characters.
        RuleCase{"v0018_telefoonnummer", integer(123456789), {"moet tekst zijn"}},
        RuleCase{"v0018_telefoonnummer", text("012345678"), {}},
        RuleCase{"v0018_telefoonnummer", text("012345678901"), {}},
        RuleCase{"v0018_telefoonnummer", text("01234567"), {"minstens 9 tekens (nu 8)"}},
        RuleCase{"v0018_telefoonnummer", text("0123456789012"), {"hoogstens 12 tekens (nu 13)"}},
        // E-mail address: the pattern, and at most 44 characters.
        RuleCase{"v0023_emailadres", text("jan.peeters@firma.be"), {}},
        RuleCase{"v0023_emailadres", text("a+b_c@sub-net.co-op.be"), {}},
        RuleCase{"v0023_emailadres", text("jan@firmabe"), {"heeft niet de vorm van een e-mailadres"}},
        RuleCase{"v0023_emailadres", text("jan@firma.be "), {"heeft niet de vorm van een e-mailadres"}},
        RuleCase{"v0023_emailadres", text(std::string(36, 'a') + "@firma.be"), {"hoogstens 44 tekens (nu 45)"}},
        // Registration number: ten digits as text.
        RuleCase{"v0024_nationaalnr", text("0123456789"), {}},
        RuleCase{"v0024_nationaalnr", integer(123456789), {"moet tekst zijn"}},
        RuleCase{"v0024_nationaalnr", text("012345678x"), {"moet bestaan uit cijfers"}},
        RuleCase{"v0024_nationaalnr", text("01234567890x"), {"hoogstens 10 tekens (nu 12)", "moet bestaan uit cijfers"}},
        // Post code: a number; its digits typed as text do not count.
        RuleCase{"v0016_postcode", integer(1000), {}},
        RuleCase{"v0016_postcode", text("1000"), {"moet een getal zijn"}},
        // The national number of the contact may stay empty; when filled, 11 digits.
        RuleCase{"v0030_nationaalnummer", empty, {}},
        RuleCase{"v0030_nationaalnummer", text("80030512345"), {}},
        RuleCase{"v0030_nationaalnummer", integer(80030512345), {}},
        RuleCase{"v0030_nationaalnummer", text("8003051234a"), {"moet bestaan uit cijfers"}},
        RuleCase{"v0030_nationaalnummer", text("800305"), {"minstens 11 tekens (nu 6)"}},
        RuleCase{"a1007_division", integer(1), {}},
        RuleCase{"a1007_division", empty, {"waarde ontbreekt"}},
        // Characters that XML cannot carry, in a text of any field.
        RuleCase{"v0014_naam", text("Firma\x01NV"), {"bevat een teken dat niet in XML kan"}},
        RuleCase{"v0016_postcode", text("10\x02"), {"moet een getal zijn", "bevat een teken dat niet in XML kan"}},
        RuleCase{"v0030_nationaalnummer", text("8003051234\x0B"),
                 {"moet bestaan uit cijfers", "bevat een teken dat niet in XML kan"}}));

// Runs the same kind of cases as GeneralDataRules, here against the fields of one line of the line
// sheet.
class LineRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LineRules, GiveTheExpectedMessages) { EXPECT_EQ(messages_for(schema_28150, GetParam()), GetParam().expected); }

// An amount must fit in 64 bits once counted in cents: 92233720368547758 gives
// 9223372036854775800, just under 2^63 - 1, and one more unit goes over. As a real the same number
// is stored as 92233720368547760, whose hundredfold rounds to 2^63: too large when positive, but
// the negative end of the range still holds it. For the kind of person, text "1" meets the length
// and digit rules and fails because text never equals an allowed number, while real 2.0 passes.
// Tab and line feed are accepted in texts; \x07 and the invalid byte \xFF are not.
INSTANTIATE_TEST_SUITE_P(
    Table, LineRules,
    ::testing::Values(
        // Kind of person: the integers 1 and 2 only.
        RuleCase{"f50_2030_aardpersoon", integer(1), {}},
        RuleCase{"f50_2030_aardpersoon", integer(2), {}},
        RuleCase{"f50_2030_aardpersoon", real(2.0), {}},
        RuleCase{"f50_2030_aardpersoon", integer(3), {"niet toegelaten: 3 (toegelaten: 1 of 2)"}},
        RuleCase{"f50_2030_aardpersoon", text("1"), {"niet toegelaten: 1 (geen getal; toegelaten: 1 of 2)"}},
        RuleCase{"f50_2030_aardpersoon", CellValue::boolean(true), {"niet toegelaten: True (geen getal; toegelaten: 1 of 2)"}},
        RuleCase{"f50_2030_aardpersoon",
                 text("1a"),
                 {"hoogstens 1 teken (nu 2)", "niet toegelaten: 1a (geen getal; toegelaten: 1 of 2)",
                  "moet bestaan uit cijfers"}},
        RuleCase{"f50_2030_aardpersoon", empty, {"waarde ontbreekt"}},
        // Required text fields.
        RuleCase{"f2013_naam", empty, {"waarde ontbreekt"}},
        RuleCase{"f2015_adres", empty, {"waarde ontbreekt"}},
        RuleCase{"f2017_gemeente", empty, {"waarde ontbreekt"}},
        RuleCase{"f2018_landwoonplaats", empty, {"waarde ontbreekt"}},
        RuleCase{"f2018_landwoonplaats", integer(150), {}},
        // First names: at most 15 characters, may be empty.
        RuleCase{"f2114_voornamen", text(std::string(15, 'v')), {}},
        RuleCase{"f2114_voornamen", text(std::string(16, 'v')), {"hoogstens 15 tekens (nu 16)"}},
        RuleCase{"f2114_voornamen", empty, {}},
        // Post codes: Belgian as a number, foreign as text.
        RuleCase{"f2016_postcodebelgisch", integer(1000), {}},
        RuleCase{"f2016_postcodebelgisch", text("1000"), {"moet een getal zijn"}},
        RuleCase{"f2112_buitenlandspostnummer", text("75001"), {}},
        RuleCase{"f2112_buitenlandspostnummer", integer(75001), {"moet tekst zijn"}},
        // Date of birth: a date-time value; the same date typed as text fails.
        RuleCase{"f2012_geboortedatum", date(1980, 3, 5), {}},
        RuleCase{"f2012_geboortedatum", text("05/03/1980"), {"moet een datum zijn"}},
        RuleCase{"f2012_geboortedatum", empty, {}},
        // National number: 8 to 11 digits when text; a number is judged by type only.
        RuleCase{"f2011_nationaalnr", text("80030512345"), {}},
        RuleCase{"f2011_nationaalnr", integer(80030512345), {}},
        RuleCase{"f2011_nationaalnr", text("1234567"), {"minstens 8 tekens (nu 7)"}},
        RuleCase{"f2011_nationaalnr", text("800305-123-45"), {"hoogstens 11 tekens (nu 13)", "moet bestaan uit cijfers"}},
        // Amounts: empty, an integer or a real with cents; never text; cents must fit.
        RuleCase{"f50_2060_commissies", real(1250.5), {}},
        RuleCase{"f50_2060_commissies", integer(1250), {}},
        RuleCase{"f50_2060_commissies", text("1250"), {"moet een getal zijn"}},
        RuleCase{"f50_2065_werkelijkbetaaldb", integer(92233720368547758), {}},
        RuleCase{"f50_2065_werkelijkbetaaldb", integer(-92233720368547758), {}},
        RuleCase{"f50_2065_werkelijkbetaaldb", integer(92233720368547759), {"bedrag te groot"}},
        RuleCase{"f50_2067_managerremuneration", integer(std::numeric_limits<std::int64_t>::min()), {"bedrag te groot"}},
        RuleCase{"f50_2064_totaal", real(92233720368547758.0), {"bedrag te groot"}},
        RuleCase{"f50_2064_totaal", real(-92233720368547758.0), {}},  // exactly -2^63 cents
        RuleCase{"f50_2063_kosten", real(std::numeric_limits<double>::infinity()), {"bedrag te groot"}},
        RuleCase{"f50_2062_voordelenaardbedrag", real(std::numeric_limits<double>::quiet_NaN()), {"bedrag te groot"}},
        RuleCase{"f50_2066_sportremuneration", real(1e300), {"bedrag te groot"}},
        // Nil flag: 0 or 1, may be empty.
        RuleCase{"f50_2031_nihil", integer(0), {}},
        RuleCase{"f50_2031_nihil", integer(1), {}},
        RuleCase{"f50_2031_nihil", empty, {}},
        RuleCase{"f50_2031_nihil", integer(2), {"niet toegelaten: 2 (toegelaten: 0 of 1)"}},
        // Untyped field: any kind; text judged by its length.
        RuleCase{"f50_2109_fiscaalidentificat", date(2000, 1, 1), {}},
        RuleCase{"f50_2109_fiscaalidentificat", text(std::string(21, 'f')), {"hoogstens 20 tekens (nu 21)"}},
        // XML-unsafe characters, also in untyped fields and invalid UTF-8.
        RuleCase{"f50_2099_comment", text("ok\tmet\ttab\nen regel"), {}},
        RuleCase{"f50_2099_comment", text("bel\x07"), {"bevat een teken dat niet in XML kan"}},
        RuleCase{"f50_2109_fiscaalidentificat", text("\xFF"), {"bevat een teken dat niet in XML kan"}}));

// The letters in the name are sheet columns: the five fields sit at zero-based positions 2, 3, 5,
// 7 and 8, which are C, D, F, H and I. Making another line field required, or one of these
// optional, must change this set.
TEST(LineSchema, OnlyColumnsCDFHIRefuseAnEmptyValue) {
    std::set<std::string_view> refusing;
    // Walks the whole schema instead of a list of names, so a newly added field that refuses an
    // empty value shows up here too. Collecting names makes a failure say which field differs.
    for (const SchemaEntry& entry : schema_28150)
        if (judge(entry, CellValue()).any()) refusing.insert(entry.field);
    EXPECT_EQ(refusing, (std::set<std::string_view>{"f50_2030_aardpersoon", "f2013_naam", "f2015_adres",
                                                     "f2017_gemeente", "f2018_landwoonplaats"}));
}

// The counterpart of the test on the line schema. Here nearly every field is required, so the test
// collects the ones that accept an empty value.
TEST(GeneralSchema, OnlyTheContactsNationalNumberMayBeEmpty) {
    std::set<std::string_view> admitting;
    for (const SchemaEntry& entry : schema_algemeen)
        if (!judge(entry, CellValue()).any()) admitting.insert(entry.field);
    // Fields such as v0011_aanmaakdatum and v0022_taalcode, which a pass fills with its own texts,
    // therefore also refuse an empty value when judged directly.
    EXPECT_EQ(admitting, (std::set<std::string_view>{"v0030_nationaalnummer"}));
}

// v0014_naam does exist, but in the general schema. The lookup must not fall back to another
// schema or return some default entry; messages_for relies on that.
TEST(Schema, UnknownFieldIsAProgrammingError) {
    EXPECT_THROW(schema_entry(schema_28150, "v0014_naam"), std::logic_error);
}

}  // namespace
}  // namespace fiche
