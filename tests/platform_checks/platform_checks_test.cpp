/*
 * Feeds cells that the platform would accept or refuse to check_line and check_general_data, and
 * compares the failures they return with literal Dutch messages. The line tests start from a valid
 * line, overwrite a few positions, run check_line for one income year and mostly reduce each
 * failure to column, field and messages through summary(). The general data tests build three
 * cells instead and compare failures whole, by count or by message. The last test pins which
 * severity, report name and year range go with an income year.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "validation/platform/platform_checks.h"
#include "validation/platform/year_rules.h"

namespace fiche::platform {
namespace {

// Passed to check_line by the line tests and repeated in their expected texts as "A7", "V7" and so
// on; another value here means changing all those literals too.
constexpr std::int64_t row = 7;

// The kind of a cell matters as much as its digits: 93051822361 passes as text, while the same
// number as a real is refused for its length. These shorthands make the kind visible in each case.
CellValue text(std::string t) { return CellValue::text(std::move(t)); }
CellValue integer(std::int64_t v) { return CellValue::integer(v); }
CellValue real(double v) { return CellValue::real(v); }

using Cells = std::vector<std::pair<int, CellValue>>;

// A natural person living in Belgium, with a valid national number
// (930518223 = 97 x 9592971 + 36, 97 - 36 = 61) and a complete address: the
// platform finds nothing. Each case changes only the cells it is about.
Line belgian_line(const Cells& cells = {}) {
    Line l;
    l[pos_f2011_nationaalnr] = text("93051822361");
    l[pos_f50_2030_aardpersoon] = integer(1);
    l[pos_f2013_naam] = text("Peeters");
    l[pos_f2114_voornamen] = text("Jan");
    l[pos_f2015_adres] = text("Kerkstraat 1");
    l[pos_f2016_postcodebelgisch] = integer(2018);
    l[pos_f2017_gemeente] = text("Antwerpen");
    l[pos_f2018_landwoonplaats] = integer(0);
    l[pos_f50_2060_commissies] = integer(1500);
    l[pos_f50_2064_totaal] = integer(1500);
    l[pos_f50_2065_werkelijkbetaaldb] = integer(1500);
    // Overrides come last and in order, so a case wins over the defaults and, for a repeated
    // position, the last pair wins. An empty CellValue clears a default instead of leaving it
    // alone.
    for (const auto& [pos, value] : cells) l[static_cast<std::size_t>(pos)] = value;
    return l;
}

// The same person living in France (code 111), with a foreign post code.
Line foreign_line(const Cells& cells = {}) {
    // The Belgian post code is cleared first, because filling it for a foreign country is itself a
    // failure and would show up in each foreign case.
    Cells all = {{pos_f2016_postcodebelgisch, CellValue()},
                 {pos_f2017_gemeente, text("Lille")},
                 {pos_f2018_landwoonplaats, integer(111)},
                 {pos_f2112_buitenlandspostnummer, text("59000")}};
    // Appended after the French cells so that the case decides: with {6, 2018} the list holds
    // position 6 twice, first empty and then 2018, and belgian_line keeps 2018.
    all.insert(all.end(), cells.begin(), cells.end());
    return belgian_line(all);
}

// What a failure says, without the value (the cases set it themselves).
struct Expected {
    int column;
    std::string field;
    std::vector<std::string> messages;
    // Makes vectors of Expected comparable in EXPECT_EQ. The messages compare in order, so two
    // right messages in the wrong order fail a case.
    friend bool operator==(const Expected&, const Expected&) = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    out << "{" << e.column << ", " << e.field << ", [";
    for (const auto& m : e.messages) out << m << "; ";
    return out << "]}";
}

// Keeps the failures in the order check_line returned them; nothing is sorted, so the comparison
// also tests the column order. Sheet and row must be the same for all of them and are checked here
// instead of being repeated in each case.
std::vector<Expected> summary(const std::vector<Failure>& failures) {
    std::vector<Expected> out;
    for (const Failure& f : failures) {
        EXPECT_EQ(f.sheet, Sheet::lines);
        EXPECT_EQ(f.row, row);
        out.push_back({f.column, f.field, f.messages});
    }
    return out;
}

// The number checks end in the first text; the post code, identification and negative amount
// checks end in the second. The texts are spelled out here rather than taken from the checks, so a
// change of wording there fails these tests.
const std::string whole_file = ": Belcotax weigert het hele bestand";
const std::string file = ": Belcotax weigert het bestand";
// These strings are built at start-up from the ones above them, and line_cases is built from these
// in turn. Objects of one source file are initialised from top to bottom, so this order has to
// stay.
const std::string nn_check = "het rijksregisternummer heeft een ongeldig controlegetal" + whole_file;
const std::string nn_length =
    "het rijksregisternummer moet uit 11 cijfers bestaan, zonder punten, streepjes of spaties" + whole_file;
const std::string nn_month =
    "het rijksregisternummer heeft een ongeldige maand (3de en 4de cijfer: 00 tot 12, of 20 tot 32 of 40 tot 52 "
    "voor een bisnummer)" + whole_file;
const std::string nn_day = "het rijksregisternummer heeft een ongeldige dag (5de en 6de cijfer: 00 tot 31)" + whole_file;
const std::string kbo_check = "het ondernemingsnummer heeft een ongeldig controlegetal" + whole_file;
const std::string kbo_length =
    "het ondernemingsnummer moet uit 10 cijfers bestaan, zonder punten, streepjes of spaties" + whole_file;
const std::string kbo_first = "het ondernemingsnummer moet met 0 of 1 beginnen" + whole_file;
const std::string abroad = " verplicht voor een verkrijger die in het buitenland woont" + file;

struct LineCase {
    const char* what;
    int income_year;
    Line line;
    // Empty means that check_line must return nothing. Otherwise it holds one entry per failing
    // cell, from left to right, with all messages of that cell.
    std::vector<Expected> expected;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.what << " " << c.income_year; }

class PlatformLineCheck : public testing::TestWithParam<LineCase> {};

TEST_P(PlatformLineCheck, FindsWhatThePlatformRefuses) {
    EXPECT_EQ(summary(check_line(GetParam().income_year, row, GetParam().line)), GetParam().expected);
}

// Positions count from 0, so 0 is column A, 1 is B, 6 is G and 9 is J. In the first failing case
// 930518223 leaves 36 and asks for 61; read as 2930518223, for a birth from 2000 on, it leaves 7
// and asks for 90, so 62 fits neither. In 85133201299 month 13 and day 32 are out of range, and 99
// can't be right for any number, because 97 minus a remainder lies between 1 and 97.
const LineCase line_cases[] = {
    {"complete Belgian line", 2023, belgian_line(), {}},
    {"complete Belgian line", 2026, belgian_line(), {}},
    {"complete foreign line", 2025, foreign_line(), {}},

    // National numbers in column A.
    {"wrong check digits", 2023, belgian_line({{0, text("93051822362")}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + nn_check}}}},
    // 2010315001 = 97 x 20724896 + 89, 97 - 89 = 08: the leading zero of the
    // integer is put back, as the writer pads it to 11 digits.
    {"born 2001, typed as a number", 2024, belgian_line({{0, integer(1031500108)}}), {}},
    {"born 2001, wrong check digits", 2024, belgian_line({{0, integer(1031500109)}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + nn_check}}}},
    // 854730033 = 97 x 8811649 + 80, 97 - 80 = 17.
    {"bis number", 2025, belgian_line({{0, text("85473003317")}}), {}},
    {"month, day and check digits", 2025, belgian_line({{0, text("85133201299")}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + nn_month, "cel A7: " + nn_day, "cel A7: " + nn_check}}}},
    {"with dots", 2023, belgian_line({{0, text("93.05.18-223.61")}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + nn_length}}}},
    {"as a real", 2023, belgian_line({{0, real(93051822361.0)}}), {{0, "f2011_nationaalnr", {"cel A7: " + nn_length}}}},
    {"kind of person unknown: the schema reports", 2023,
     belgian_line({{0, text("93051822362")}, {pos_f50_2030_aardpersoon, CellValue()}}), {}},
    {"no national number", 2023, belgian_line({{0, CellValue()}}), {}},

    // Enterprise numbers: column A of a legal person, column B.
    // 02022399 = 97 x 20849 + 46, 97 - 46 = 51.
    {"legal person", 2023,
     belgian_line({{0, text("0202239951")}, {pos_f50_2030_aardpersoon, integer(2)}, {pos_f2114_voornamen, CellValue()}}),
     {}},
    {"legal person, leading zero lost", 2023,
     belgian_line({{0, integer(202239951)}, {pos_f50_2030_aardpersoon, integer(2)}}), {}},
    {"legal person, wrong check digits", 2025,
     belgian_line({{0, text("0202239952")}, {pos_f50_2030_aardpersoon, integer(2)}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + kbo_check}}}},
    {"KBO number of a natural person", 2023, belgian_line({{1, text("0202239951")}}), {}},
    {"KBO number of nine digits", 2023, belgian_line({{1, text("020223995")}}),
     {{1, "f50_2110_kbonbr", {"cel B7: " + kbo_length}}}},
    {"KBO number typed as a number loses its zero", 2023, belgian_line({{1, integer(202239951)}}),
     {{1, "f50_2110_kbonbr", {"cel B7: " + kbo_length}}}},
    {"KBO number starting with 2", 2024, belgian_line({{1, text("2202239951")}}),
     {{1, "f50_2110_kbonbr", {"cel B7: " + kbo_first, "cel B7: " + kbo_check}}}},

    // Post code and country.
    {"Belgian resident with a foreign post code", 2023, belgian_line({{9, text("59000")}}),
     {{9, "f2112_buitenlandspostnummer",
       {"cel J7: een buitenlandse postcode hoort enkel bij een woonplaats in het buitenland; voor een woonplaats in "
        "België hoort de postcode in kolom G" + file}}}},
    {"Belgian post code below 1000", 2023, belgian_line({{6, integer(999)}}),
     {{6, "f2016_postcodebelgisch", {"cel G7: een Belgische postcode bestaat uit 4 cijfers, van 1000 tot 9999" + file}}}},
    {"Belgium by its INS code 150", 2023, belgian_line({{8, integer(150)}}), {}},
    {"Belgian resident without post code", 2023, belgian_line({{6, CellValue()}}), {}},
    {"foreign resident with a Belgian post code", 2025, foreign_line({{6, integer(2018)}}),
     {{6, "f2016_postcodebelgisch",
       {"cel G7: een Belgische postcode hoort enkel bij een woonplaats in België (land 0); voor een woonplaats in het "
        "buitenland hoort de postcode in kolom J" + file}}}},

    // A foreign resident's identification.
    {"foreign resident with name and address missing", 2023,
     foreign_line({{3, CellValue()}, {4, text(" ")}, {5, CellValue()}, {7, text("None")}, {9, CellValue()}}),
     {{3, "f2013_naam", {"cel D7: de naam is" + abroad}},
      {4, "f2114_voornamen",
       {"cel E7: de voornamen zijn verplicht voor een natuurlijke persoon die in het buitenland woont" + file}},
      {5, "f2015_adres", {"cel F7: het adres (straat en nummer) is" + abroad}},
      {7, "f2017_gemeente", {"cel H7: de gemeente is" + abroad}},
      {9, "f2112_buitenlandspostnummer", {"cel J7: de buitenlandse postcode is" + abroad}}}},
    // The Belgian post code is judged before the missing name is: the
    // failures still come in column order.
    {"foreign resident with a Belgian post code and no name", 2025,
     foreign_line({{6, integer(2018)}, {3, CellValue()}}),
     {{3, "f2013_naam", {"cel D7: de naam is" + abroad}},
      {6, "f2016_postcodebelgisch",
       {"cel G7: een Belgische postcode hoort enkel bij een woonplaats in België (land 0); voor een woonplaats in het "
        "buitenland hoort de postcode in kolom J" + file}}}},
    {"foreign legal person needs no first names", 2023,
     foreign_line({{0, text("0202239951")}, {2, integer(2)}, {4, CellValue()}}), {}},
    {"foreign post code without country", 2023, foreign_line({{8, CellValue()}}),
     {{8, "f2018_landwoonplaats", {"cel I7: het land is" + abroad}}}},

    // Amounts.
    {"negative fees", 2023, belgian_line({{pos_f50_2061_erelonenofvacatie, integer(-100)}}),
     {{14, "f50_2061_erelonenofvacatie", {"cel O7: een negatief bedrag is niet toegelaten op een fiche 281.50" + file}}}},
    {"negative cents paid", 2026, belgian_line({{pos_f50_2065_werkelijkbetaaldb, real(-0.01)}}),
     {{21, "f50_2065_werkelijkbetaaldb",
       {"cel V7: een negatief bedrag is niet toegelaten op een fiche 281.50" + file}}}},
    {"amount of twelve digits in cents", 2025, belgian_line({{pos_f50_2063_kosten, integer(1'000'000'000)}}),
     {{17, "f50_2063_kosten",
       {"cel R7: het bedrag telt meer dan 11 cijfers in cent (hoogstens 999999999,99 euro): Belcotax kan het "
        "bestand weigeren"}}}},
    {"negative and too long", 2023, belgian_line({{pos_f50_2066_sportremuneration, integer(-1'000'000'000)}}),
     {{19, "f50_2066_sportremuneration",
       {"cel T7: een negatief bedrag is niet toegelaten op een fiche 281.50" + file,
        "cel T7: het bedrag telt meer dan 11 cijfers in cent (hoogstens 999999999,99 euro): Belcotax kan het "
        "bestand weigeren"}}}},
    {"JSON amounts have no digit limit", 2026, belgian_line({{pos_f50_2063_kosten, integer(1'000'000'000)}}), {}},

    // Lengths per year.
    {"address of 150 characters", 2025, belgian_line({{5, text(std::string(150, 'a'))}}), {}},
    {"address of 151 characters", 2023, belgian_line({{5, text(std::string(151, 'a'))}}),
     {{5, "f2015_adres",
       {"cel F7: het adres telt 151 tekens; de documentatie van Belcotax laat er hoogstens 150 toe: Belcotax kan "
        "het bestand weigeren"}}}},
    {"address of 101 characters in 2025", 2025, belgian_line({{5, text(std::string(101, 'a'))}}), {}},
    // Characters, not bytes: 101 times "é" is 202 bytes.
    {"address of 101 characters in 2026", 2026, belgian_line({{5, text([] {
                                                                    // Each turn adds the two UTF-8 bytes of one
                                                                    // character, written as escapes so that the encoding
                                                                    // of the source doesn't matter. std::string(101,
                                                                    // 'a') has no counterpart for this, as that
                                                                    // constructor repeats a single byte. The same length
                                                                    // passes in 2025, where the limit is 150, and is one
                                                                    // too many for the 100 of 2026.
                                                                    std::string s;
                                                                    for (int i = 0; i < 101; ++i) s += "\xC3\xA9";
                                                                    return s;
                                                                }())}}),
     {{5, "f2015_adres",
       {"cel F7: het adres telt 101 tekens; de documentatie van Belcotax laat er hoogstens 100 toe: Belcotax kan "
        "het bestand weigeren"}}}},

    // Several cells: one failure each, in column order.
    {"several cells", 2024,
     belgian_line({{pos_f50_2065_werkelijkbetaaldb, integer(-5)}, {9, text("59000")}, {0, text("93051822362")}}),
     {{0, "f2011_nationaalnr", {"cel A7: " + nn_check}},
      {9, "f2112_buitenlandspostnummer",
       {"cel J7: een buitenlandse postcode hoort enkel bij een woonplaats in het buitenland; voor een woonplaats in "
        "België hoort de postcode in kolom G" + file}},
      {21, "f50_2065_werkelijkbetaaldb", {"cel V7: een negatief bedrag is niet toegelaten op een fiche 281.50" + file}}}},
};

// Without a name generator the cases are numbered, which lets the labels contain spaces and
// repeat. They run as Cases/PlatformLineCheck, apart from the plain tests below that use the name
// PlatformLineCheck.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformLineCheck, testing::ValuesIn(line_cases));

// Runs each amount column on its own, where the table only samples a few, so a column left out of
// the sign check fails here. Position and letter have to agree: N is 13 and V is 21.
TEST(PlatformLineCheck, NegativeInEveryAmountColumn) {
    const struct {
        int pos;
        const char* cell;
        const char* field;
    } amounts[] = {
        {pos_f50_2060_commissies, "N7", "f50_2060_commissies"},
        {pos_f50_2061_erelonenofvacatie, "O7", "f50_2061_erelonenofvacatie"},
        {pos_f50_2062_voordelenaardbedrag, "P7", "f50_2062_voordelenaardbedrag"},
        {pos_f50_2063_kosten, "R7", "f50_2063_kosten"},
        {pos_f50_2064_totaal, "S7", "f50_2064_totaal"},
        {pos_f50_2066_sportremuneration, "T7", "f50_2066_sportremuneration"},
        {pos_f50_2067_managerremuneration, "U7", "f50_2067_managerremuneration"},
        {pos_f50_2065_werkelijkbetaaldb, "V7", "f50_2065_werkelijkbetaaldb"},
    };
    for (const auto& amount : amounts) {
        // Exactly one failure is expected, although -12.5 in f50_2060_commissies or
        // f50_2064_totaal no longer matches the 1500 in the other cells: a mismatch between
        // amounts gives no failure.
        const std::vector<Expected> expected = {
            {amount.pos, amount.field,
             {std::string("cel ") + amount.cell + ": een negatief bedrag is niet toegelaten op een fiche 281.50" + file}}};
        EXPECT_EQ(summary(check_line(2023, row, belgian_line({{amount.pos, real(-12.5)}}))), expected) << amount.field;
    }
    // Not amounts: the nihil flag, the nature of the benefits.
    EXPECT_TRUE(check_line(2023, row, belgian_line({{pos_f50_2031_nihil, integer(-1)}})).empty());
    EXPECT_TRUE(check_line(2023, row, belgian_line({{pos_f50_2103_advantagenature, integer(-1)}})).empty());
}

TEST(PlatformLineCheck, KeepsTheValueAsRead) {
    // The check puts the leading zero back and judges 01031500109, but the failure must still
    // carry the integer that was in the cell, since the report prints that value.
    const auto failures = check_line(2023, row, belgian_line({{0, integer(1031500109)}}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].value, integer(1031500109));
}

TEST(PlatformLineCheck, RefusesAnUnsupportedYear) {
    EXPECT_THROW(check_line(2022, row, belgian_line()), std::out_of_range);
    EXPECT_THROW(check_line(2027, row, belgian_line()), std::out_of_range);
}

// Fills the three cells that these tests are about and leaves the others at their defaults. The
// national number is optional: by default it's an empty cell, which gives no failure.
GeneralData general_data(const char* adres, const char* kbo, CellValue national_number = {}) {
    GeneralData g;
    g.v0015_adres = text(adres);
    g.v0024_nationaalnr = text(kbo);
    g.v0030_nationaalnummer = std::move(national_number);
    return g;
}

TEST(PlatformGeneralDataCheck, ValidDataPasses) {
    for (int year = first_supported_income_year; year <= last_supported_income_year; ++year) {
        EXPECT_TRUE(check_general_data(year, general_data("Kerkstraat 1", "0202239951")).empty()) << year;
        EXPECT_TRUE(check_general_data(year, general_data("Kerkstraat 1", "0202239951", text("93051822361"))).empty())
            << year;
    }
}

TEST(PlatformGeneralDataCheck, EachCellInRowOrder) {
    const std::string adres(33, 'a');
    const auto failures = check_general_data(2023, general_data(adres.c_str(), "0202239952", text("93051822362")));
    // Whole failures are compared here, value included, unlike in the line cases. Rows 10, 14 and
    // 21 must come in this order, and general_data_column shows up as C in the cell names.
    const std::vector<Failure> expected = {
        {Sheet::general_data, 10, general_data_column, "v0015_adres", text(adres),
         {"cel C10: het adres telt 33 tekens; de documentatie van Belcotax laat er hoogstens 32 toe: Belcotax kan het "
          "bestand weigeren"}},
        {Sheet::general_data, 14, general_data_column, "v0024_nationaalnr", text("0202239952"),
         {"cel C14: " + kbo_check}},
        {Sheet::general_data, 21, general_data_column, "v0030_nationaalnummer", text("93051822362"),
         {"cel C21: " + nn_check}},
    };
    EXPECT_EQ(failures, expected);
}

TEST(PlatformGeneralDataCheck, SenderAddressLengthPerYear) {
    const std::string adres(33, 'a');
    // The same 33 characters are one failure in 2025 and none in 2026, so the limit has to come
    // from the rules of the year. The 101 characters then show that 2026 has a limit too.
    EXPECT_EQ(check_general_data(2025, general_data(adres.c_str(), "0202239951")).size(), 1u);
    EXPECT_TRUE(check_general_data(2026, general_data(adres.c_str(), "0202239951")).empty());
    const std::string long_adres(101, 'a');
    EXPECT_EQ(check_general_data(2026, general_data(long_adres.c_str(), "0202239951")).size(), 1u);
}

TEST(PlatformGeneralDataCheck, NumbersAreWrittenAsTheyAre) {
    // Typed as a number, the enterprise number loses its leading zero and the
    // declaration carries nine digits; the national number is not padded either.
    GeneralData g = general_data("Kerkstraat 1", "0202239951", integer(1031500108));
    // Nine digits are left of 0202239951. For a line, such an integer in column A is padded to its
    // full length and accepted; here it's judged as typed, so both numbers fail on length and no
    // check digit message is added.
    g.v0024_nationaalnr = integer(202239951);
    const auto failures = check_general_data(2024, g);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].messages, std::vector<std::string>{"cel C14: " + kbo_length});
    EXPECT_EQ(failures[1].messages, std::vector<std::string>{"cel C21: " + nn_length});
}

TEST(YearRules, WarningsFor2023ErrorsFrom2024) {
    // The severity picks the report file: a 2023 failure goes into the report of warnings, one of
    // a later year into the report of errors.
    EXPECT_EQ(year_rules(2023).severity, Severity::warning);
    EXPECT_EQ(year_rules(2024).severity, Severity::error);
    EXPECT_EQ(year_rules(2025).severity, Severity::error);
    EXPECT_EQ(year_rules(2026).severity, Severity::error);
    EXPECT_STREQ(report_name(Severity::warning), "Fische28150_WAARSCHUWINGEN.txt");
    EXPECT_STREQ(report_name(Severity::error), "Fische28150_ERROR.txt");
    EXPECT_FALSE(is_supported_income_year(2022));
    EXPECT_TRUE(is_supported_income_year(2026));
    EXPECT_THROW(year_rules(2027), std::out_of_range);
}

}  // namespace
}  // namespace fiche::platform
