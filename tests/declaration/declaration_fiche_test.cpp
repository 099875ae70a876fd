/*
 * Checks how one line becomes one Fiche28150 record, and how its amounts become whole cents with a
 * control total. record() runs a FicheRecordWriter on a line, children() reads the result back as
 * name and text pairs, and child() looks up one of them. Most cases start from a minimal or a
 * fully filled line and change a few columns. The amount tests call fiche_amounts directly, while
 * the last test drives failing amounts through the writer and checks that the output string is
 * left as it was.
 */
#include "declaration/xml/fiche_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "declaration/xml/xml_declaration.h"
#include "tests/declaration/declaration_test_sheet.h"

namespace fiche {
namespace {

using test::minimal_person;

using Children = std::vector<std::pair<std::string, std::string>>;

// These three values open the record, as f2002, f2005 and f2007; the rest of the general data
// stays unset.
GeneralData declarant() {
    GeneralData g;
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0024_nationaalnr = CellValue::text("0123456789");
    g.a1007_division = CellValue::integer(1);
    return g;
}

// Every column filled; each amount column a different amount so that a
// column read for the wrong element shows.
Line full_person() {
    Line line = minimal_person();
    line[pos_f50_2110_kbonbr] = CellValue::text("0987654321");
    line[pos_f2114_voornamen] = CellValue::text("Marie Anne");
    line[pos_f2016_postcodebelgisch] = CellValue::integer(9000);
    line[pos_f2112_buitenlandspostnummer] = CellValue::text("L-1234");
    // A date-time cell that must be written as day-month-year: 01-01-1985.
    line[pos_f2012_geboortedatum] = CellValue::date_time({1985, 1, 1, 0, 0, 0});
    line[pos_f2105_birthplace] = CellValue::text("Brugge");
    line[pos_f50_2109_fiscaalidentificat] = CellValue::text("FR123");
    line[pos_f50_2060_commissies] = CellValue::integer(1);
    line[pos_f50_2061_erelonenofvacatie] = CellValue::real(2.5);
    line[pos_f50_2062_voordelenaardbedrag] = CellValue::integer(3);
    line[pos_f50_2103_advantagenature] = CellValue::text("Wagen");
    line[pos_f50_2063_kosten] = CellValue::integer(4);
    line[pos_f50_2064_totaal] = CellValue::real(10.5);
    line[pos_f50_2066_sportremuneration] = CellValue::integer(30);
    line[pos_f50_2067_managerremuneration] = CellValue::integer(40);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::integer(20);
    line[pos_f50_2031_nihil] = CellValue::integer(0);
    line[pos_f50_2099_comment] = CellValue::text("Opmerking");
    return line;
}

// The row number is meant for error messages and the sequence number for f2009_volgnummer. Most
// tests look at neither, hence the defaults.
std::string record(const Line& line, std::int64_t row = 5, std::int64_t volgnr = 1) {
    std::string out;
    FicheRecordWriter(declarant()).append(out, line, row, volgnr, DebugLog());
    return out;
}

// The children of one record as (name, text), read back from its lines.
Children children(const std::string& text) {
    // Takes the text apart by lines, so it sees elements that fit on one line. An element whose
    // text contains a line break is skipped: its first half has no closing tag and its second half
    // does not begin with a bracket.
    Children out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t close = line.find("</");
        if (line.front() != '<' || close == std::string::npos || close == 0) continue;  // Fiche28150 tags
        const std::size_t name_end = line.find('>');
        // In "<f2009_volgnummer>1</f2009_volgnummer>" the first '>' is at 17 and "</" at 19. The
        // name is therefore the 16 characters from position 1, and the text is 19 - 17 - 1 = 1
        // character long.
        out.emplace_back(line.substr(1, name_end - 1), line.substr(name_end + 1, close - name_end - 1));
    }
    return out;
}

// Returns a pointer into `all`, or nullptr when the name is absent. The vector must outlive the
// pointer, so callers keep it in a local variable instead of passing a temporary.
const std::string* child(const Children& all, const std::string& name) {
    for (const auto& [n, text] : all)
        if (n == name) return &text;
    return nullptr;
}

// The record is appended behind the text already in `out`, and the return value is its control
// total in cents. Row 8 appears nowhere in the text, while sequence number 4 does. Without amounts
// the eight amount elements are left out, but the control total is still written as 0.
TEST(FicheRecord, MinimalNaturalPersonHasExactlyTheRequiredChildren) {
    std::string out = "before\n";
    const std::int64_t total = FicheRecordWriter(declarant()).append(out, minimal_person(), 8, 4, DebugLog());
    EXPECT_EQ(total, 0);
    EXPECT_EQ(out,
              "before\n"
              "<Fiche28150>\n"
              "<f2002_inkomstenjaar>2023</f2002_inkomstenjaar>\n"
              "<f2005_registratienummer>0123456789</f2005_registratienummer>\n"
              "<f2007_division>1</f2007_division>\n"
              "<f2008_typefiche>28150</f2008_typefiche>\n"
              "<f2009_volgnummer>4</f2009_volgnummer>\n"
              "<f2011_nationaalnr>85010112345</f2011_nationaalnr>\n"
              "<f2013_naam>Janssens</f2013_naam>\n"
              "<f2015_adres>Kerkstraat 1</f2015_adres>\n"
              "<f2017_gemeente>Gent</f2017_gemeente>\n"
              "<f2018_landwoonplaats>150</f2018_landwoonplaats>\n"
              "<f2027_taalcode>1</f2027_taalcode>\n"
              "<f2028_typetraitement>0</f2028_typetraitement>\n"
              "<f2029_enkelopgave325>0</f2029_enkelopgave325>\n"
              "<f2114_voornamen></f2114_voornamen>\n"
              "<f50_2030_aardpersoon>1</f50_2030_aardpersoon>\n"
              "<f50_2059_totaalcontrole>0</f50_2059_totaalcontrole>\n"
              "</Fiche28150>\n");
}

TEST(FicheRecord, FullLineGivesAllChildrenInOrderFromTheirColumns) {
    const Children expected = {
        {"f2002_inkomstenjaar", "2023"},
        {"f2005_registratienummer", "0123456789"},
        {"f2007_division", "1"},
        {"f2008_typefiche", "28150"},
        {"f2009_volgnummer", "1"},
        {"f2011_nationaalnr", "85010112345"},
        {"f2012_geboortedatum", "01-01-1985"},
        {"f2013_naam", "Janssens"},
        {"f2015_adres", "Kerkstraat 1"},
        {"f2016_postcodebelgisch", "9000"},
        {"f2017_gemeente", "Gent"},
        {"f2018_landwoonplaats", "150"},
        {"f2027_taalcode", "1"},
        {"f2028_typetraitement", "0"},
        {"f2029_enkelopgave325", "0"},
        {"f2105_birthplace", "Brugge"},
        {"f2112_buitenlandspostnummer", "L-1234"},
        {"f2114_voornamen", "Marie Anne"},
        {"f50_2030_aardpersoon", "1"},
        {"f50_2031_nihil", "0"},
        // 100 + 250 + 300 + 400 + 1050 + 2000 + 3000 + 4000
        {"f50_2059_totaalcontrole", "11100"},
        {"f50_2060_commissies", "100"},
        {"f50_2061_erelonenofvacatie", "250"},
        {"f50_2062_voordelenaardbedrag", "300"},
        {"f50_2063_kosten", "400"},
        {"f50_2064_totaal", "1050"},
        {"f50_2065_werkelijkbetaaldb", "2000"},
        {"f50_2066_sportremuneration", "3000"},
        {"f50_2067_managerremuneration", "4000"},
        {"f50_2099_comment", "Opmerking"},
        {"f50_2103_advantagenature", "Wagen"},
        {"f50_2109_fiscaalidentificat", "FR123"},
        {"f50_2110_kbonbr", "0987654321"},
    };
    EXPECT_EQ(children(record(full_person())), expected);
}

// Empties one column at a time on a full line. The element must go and the number of children must
// drop by exactly one, from 33 to 32, so clearing a field may not take another with it. Clearing
// an amount lowers the control total but keeps its element.
TEST(FicheRecord, EmptyOptionalFieldsAreLeftOutAndTheTextNoneCountsAsEmpty) {
    const struct {
        int pos;
        const char* element;
    } optional[] = {
        {pos_f2011_nationaalnr, "f2011_nationaalnr"},
        {pos_f2012_geboortedatum, "f2012_geboortedatum"},
        {pos_f2016_postcodebelgisch, "f2016_postcodebelgisch"},
        {pos_f2105_birthplace, "f2105_birthplace"},
        {pos_f2112_buitenlandspostnummer, "f2112_buitenlandspostnummer"},
        {pos_f50_2031_nihil, "f50_2031_nihil"},
        {pos_f50_2060_commissies, "f50_2060_commissies"},
        {pos_f50_2065_werkelijkbetaaldb, "f50_2065_werkelijkbetaaldb"},
        {pos_f50_2099_comment, "f50_2099_comment"},
        {pos_f50_2103_advantagenature, "f50_2103_advantagenature"},
        {pos_f50_2109_fiscaalidentificat, "f50_2109_fiscaalidentificat"},
        {pos_f50_2110_kbonbr, "f50_2110_kbonbr"},
    };
    const std::size_t all_children = children(record(full_person())).size();
    // Both forms of empty must give the same result.
    for (const CellValue& empty : {CellValue(), CellValue::text("None")}) {
        for (const auto& field : optional) {
            Line line = full_person();
            line[static_cast<std::size_t>(field.pos)] = empty;
            const Children written = children(record(line));
            EXPECT_EQ(child(written, field.element), nullptr) << field.element << " as " << value_text(empty);
            EXPECT_EQ(written.size(), all_children - 1) << field.element;
        }
        // The first names are the exception: the element stays and its text becomes empty, so it
        // is checked apart from the table.
        Line line = full_person();
        line[pos_f2114_voornamen] = empty;
        const Children written = children(record(line));
        ASSERT_NE(child(written, "f2114_voornamen"), nullptr);
        EXPECT_EQ(*child(written, "f2114_voornamen"), "");
    }
}

// Zero is a value and not an empty cell: both the integer 0 and the real 0.0 give an element with
// the text "0".
TEST(FicheRecord, AnAmountOfZeroIsFilled) {
    Line line = minimal_person();
    line[pos_f50_2063_kosten] = CellValue::integer(0);
    line[pos_f50_2064_totaal] = CellValue::real(0.0);
    const Children written = children(record(line));
    ASSERT_NE(child(written, "f50_2063_kosten"), nullptr);
    EXPECT_EQ(*child(written, "f50_2063_kosten"), "0");
    ASSERT_NE(child(written, "f50_2064_totaal"), nullptr);
    EXPECT_EQ(*child(written, "f50_2064_totaal"), "0");
}

// A number stored as an integer has lost its leading zero, so 8501011234 with ten digits gets one
// back. The text already has eleven characters and stays as it is. The real is written with its
// ".0", which makes twelve characters, so nothing is added.
TEST(FicheRecord, NationalNumberIsPaddedToElevenCharacters) {
    const struct {
        CellValue stored;
        const char* written;
    } cases[] = {
        {CellValue::integer(8501011234), "08501011234"},
        {CellValue::text("85010112345"), "85010112345"},
        {CellValue::real(8501011234.0), "8501011234.0"},
    };
    for (const auto& c : cases) {
        Line line = minimal_person();
        line[pos_f2011_nationaalnr] = c.stored;
        const Children written = children(record(line));
        ASSERT_NE(child(written, "f2011_nationaalnr"), nullptr);
        EXPECT_EQ(*child(written, "f2011_nationaalnr"), c.written);
    }
}

TEST(FicheRecord, TextIsEscaped) {
    Line line = minimal_person();
    line[pos_f2013_naam] = CellValue::text("De Smet & <Co>");
    line[pos_f2015_adres] = CellValue::text("Lijn 1\r\nLijn 2");
    // Searches the raw record, because the address breaks over two lines and children() would skip
    // it.
    const std::string text = record(line);
    EXPECT_NE(text.find("<f2013_naam>De Smet &amp; &lt;Co&gt;</f2013_naam>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<f2015_adres>Lijn 1&#13;\nLijn 2</f2015_adres>\n"), std::string::npos) << text;
}

// Cents are kept in the order of the columns f50_2060 to f50_2067, so 10, 5 and 15 land in slots
// 0, 3 and 4. An unfilled column stays nullopt instead of 0. f50_2064_totaal is added like the
// others, which gives 1000 + 500 + 1500 = 3000.
TEST(FicheAmounts, ControlTotalAddsTheEightAmountsInCents) {
    Line line = minimal_person();
    line[pos_f50_2060_commissies] = CellValue::integer(10);
    line[pos_f50_2063_kosten] = CellValue::integer(5);
    line[pos_f50_2064_totaal] = CellValue::integer(15);
    const FicheAmounts amounts = fiche_amounts(line, 5);
    EXPECT_EQ(amounts.totaalcontrole, 3000);
    const std::optional<std::int64_t> none;
    const std::array<std::optional<std::int64_t>, fiche_amount_count> expected = {1000, none, none, 500,
                                                                                  1500, none, none, none};
    EXPECT_EQ(amounts.cents, expected);
    EXPECT_NE(record(line).find("<f50_2059_totaalcontrole>3000</f50_2059_totaalcontrole>"), std::string::npos);
}

// The double is multiplied by 100 first and that product is rounded, with exact halves going to
// the even number: 12.5 gives 12 and 37.5 gives 38. Products that miss the half follow their real
// value: 0.575 gives just under 57.5 and so 57, while 0.545 gives just over 54.5 and so 55.
TEST(FicheAmounts, RealsAreRoundedOnTheirDoubleProduct) {
    const struct {
        double amount;
        std::int64_t cents;
    } cases[] = {{0.125, 12}, {0.375, 38}, {0.545, 55}, {0.575, 57}, {1.015, 101}, {-2.675, -268}};
    for (const auto& c : cases) {
        Line line = minimal_person();
        line[pos_f50_2066_sportremuneration] = CellValue::real(c.amount);
        const FicheAmounts amounts = fiche_amounts(line, 5);
        // Slot 6 belongs to f50_2066_sportremuneration, the one amount that is filled here.
        EXPECT_EQ(amounts.cents[6], c.cents) << c.amount;
        EXPECT_EQ(amounts.totaalcontrole, c.cents) << c.amount;
    }
}

// The log has two passes. The first has a line for each filled amount, including the zero in
// f50_2067, as it is converted. The second lists all eight by name and shows unfilled ones as 0,
// so that zero and an empty cell look alike there.
TEST(FicheRecord, LogsTheCentsOfEachAmount) {
    Line line = minimal_person();
    line[pos_f50_2060_commissies] = CellValue::integer(10);
    line[pos_f50_2063_kosten] = CellValue::real(5.25);
    line[pos_f50_2064_totaal] = CellValue::real(15.25);
    line[pos_f50_2067_managerremuneration] = CellValue::integer(0);
    const test::CapturedLog captured;
    std::string out;
    FicheRecordWriter(declarant()).append(out, line, 5, 1, captured.log());
    const std::vector<std::string> expected = {
        "getDecimalInt --> 1000",
        "getDecimalInt --> 525",
        "getDecimalInt --> 1525",
        "getDecimalInt --> 0",
        "rek_f50_2060_commissies 1000",
        "rek_f50_2061_erelonenofvacatie 0",
        "rek_f50_2062_voordelenaardbedrag 0",
        "rek_f50_2063_kosten 525",
        "rek_f50_2064_totaal 1525",
        "rek_f50_2065_werkelijkbetaaldb 0",
        "rek_f50_2066_sportremuneration 0",
        "rek_f50_2067_managerremuneration 0",
    };
    EXPECT_EQ(captured.lines(), expected);
}

// Covers amounts that do not fit, a text that is no number, and sums that overflow in either
// direction. All of them are reported as AmountOverflow. Row 17 and sequence number 13 differ on
// purpose, so a message built from the wrong one fails.
TEST(FicheRecord, AmountThatDoesNotFitIsRefusedNamingRowAndField) {
    // Dividing by 100 gives the largest whole amount whose cents still fit, 92233720368547758. One
    // more gives 9223372036854775900 cents, above the maximum of 9223372036854775807. The negative
    // case uses that limit twice: each amount fits, their sum does not.
    constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
    const struct {
        int pos;
        CellValue amount;
        int other_pos;
        CellValue other;
        const char* message;
    } cases[] = {
        {pos_f50_2064_totaal, CellValue::integer(int64_max / 100 + 1), pos_f50_2060_commissies, CellValue::integer(1),
         "Blad Fische28150 rij 17: het bedrag in f50_2064_totaal is te groot voor de aangifte."},
        {pos_f50_2065_werkelijkbetaaldb, CellValue::real(1e17), pos_f50_2060_commissies, CellValue(),
         "Blad Fische28150 rij 17: het bedrag in f50_2065_werkelijkbetaaldb is te groot voor de aangifte."},
        {pos_f50_2061_erelonenofvacatie, CellValue::text("12,50"), pos_f50_2060_commissies, CellValue(),
         "Blad Fische28150 rij 17: het bedrag in f50_2061_erelonenofvacatie is geen getal."},
        // Each amount fits, their sum does not.
        {pos_f50_2060_commissies, CellValue::real(5e16), pos_f50_2067_managerremuneration, CellValue::real(5e16),
         "Blad Fische28150 rij 17: het controletotaal f50_2059_totaalcontrole is te groot voor de aangifte."},
        {pos_f50_2062_voordelenaardbedrag, CellValue::integer(-int64_max / 100), pos_f50_2063_kosten,
         CellValue::integer(-int64_max / 100),
         "Blad Fische28150 rij 17: het controletotaal f50_2059_totaalcontrole is te groot voor de aangifte."},
    };
    for (const auto& c : cases) {
        Line line = minimal_person();
        line[static_cast<std::size_t>(c.pos)] = c.amount;
        line[static_cast<std::size_t>(c.other_pos)] = c.other;
        std::string out = "unchanged";
        try {
            FicheRecordWriter(declarant()).append(out, line, 17, 13, DebugLog());
            ADD_FAILURE() << "no AmountOverflow for " << c.message;
        } catch (const AmountOverflow& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A refused line leaves no partial record behind: the amounts must be checked before
        // anything is appended to `out`.
        EXPECT_EQ(out, "unchanged");
    }
}

}  // namespace
}  // namespace fiche
