/*
 * Checks the XML text that write_declaration produces from the declarant's general data and a set
 * of lines. Small helpers build both inputs, and write() runs the declaration over an in-memory
 * sheet while gathering the text pieces, the returned figures and the print rows. The tests then
 * compare the full text, pick out single elements with leaf() or count tags. Order is part of what
 * they check: a record is closed in the text before its print row is handed over, and the closing
 * totals follow the last record.
 */
#include "declaration/xml/xml_declaration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/declaration/declaration_test_sheet.h"

namespace fiche {
namespace {

// Baseline that the tests copy and then vary by one field. Some values come back in several
// places: v0024_nationaalnr also appears as a1005 and r8005, and v0002_inkomstenjaar as a1002,
// r8002 and r9002. The text also carries v0022_taalcode, v0025_typeenvoi and v0028_landwoonplaats,
// as 1, 0 and 0, although nothing here sets them.
GeneralData declarant() {
    GeneralData g;
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0010_bestandtype = CellValue::text("BELCOTAX");
    g.v0012_sequentieelnr = CellValue::integer(1);
    // 32 characters, one of them two bytes; the split falls between "<Gent" and ">".
    g.v0014_naam = CellValue::text("Brasserie Caf\xC3\xA9 & Zonen <Gent> BV");
    g.v0015_adres = CellValue::text("Kouter 12");
    g.v0016_postcode = CellValue::integer(9000);
    g.v0017_gemeente = CellValue::text("Gent");
    g.v0018_telefoonnummer = CellValue::text("092345678");
    g.v0024_nationaalnr = CellValue::text("0123456789");
    g.v0021_contactpersoon = CellValue::text("An Peeters");
    g.v0023_emailadres = CellValue::text("an@example.be");
    g.v0030_nationaalnummer = CellValue::text("85010112345");
    g.a1007_division = CellValue::integer(3);
    return g;
}

// Fills no amount column, so such a line adds 0 to the control total until a test sets amounts on
// it.
Line person(const char* naam) {
    Line line;
    line[pos_f2011_nationaalnr] = CellValue::text("85010112345");
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2013_naam] = CellValue::text(naam);
    line[pos_f2015_adres] = CellValue::text("Kerkstraat 1");
    line[pos_f2017_gemeente] = CellValue::text("Gent");
    line[pos_f2018_landwoonplaats] = CellValue::integer(150);
    return line;
}

// The defaulted comparison lets a whole vector of rows be checked at once, order and length
// included.
struct PrintRowSeen {
    std::size_t records_before;  // complete records in the text when the row came
    CellValue volgnr;
    CellValue naam;
    friend bool operator==(const PrintRowSeen&, const PrintRowSeen&) = default;
};

// Counts matches that do not overlap, because the search resumes behind each hit. `what` must not
// be empty: an empty string would match again at the same position and the loop would not end.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct Written {
    std::string text;
    LinePassFigures figures;
    std::vector<PrintRowSeen> print_rows;
};

// Runs one declaration with a fixed creation date, so the expected v0011_aanmaakdatum does not
// depend on the day the test runs.
Written write(const GeneralData& general, const std::vector<Line>& lines) {
    Written w;
    const test::MemoryLineSheet sheet(lines);
    w.figures = write_declaration([&](std::string_view piece) { w.text.append(piece); }, general, "15-01-2024", sheet,
                                  [&](const Lijn& lijn) {
                                      // The closing tags are counted while the callback runs, not
                                      // afterwards. That is what shows the order: when the row of
                                      // the second line arrives, the text must already hold two
                                      // finished records.
                                      w.print_rows.push_back({count(w.text, "</Fiche28150>\n"),
                                                              lijn[pos_lijn_lijn_volgnr], lijn[pos_lijn_f2013_naam]});
                                  },
                                  DebugLog());
    return w;
}

// The text of the one element `name`, or nothing when it is absent.
std::optional<std::string> leaf(const std::string& document, const std::string& name) {
    // The leading newline ties the tag to the start of a line, so an element that is glued to the
    // one before it counts as absent.
    const std::string open = "\n<" + name + ">";
    const std::size_t at = document.find(open);
    if (at == std::string::npos) return std::nullopt;
    // For r8010_aantalrecords the pattern is 22 characters long (newline, two brackets and a name
    // of 19), so the text starts 22 past the match and runs up to the closing tag.
    const std::size_t start = at + open.size();
    return document.substr(start, document.find("</" + name + ">\n", start) - start);
}

// Compares the complete text, so a moved, added or missing element fails here. The record counts
// start above zero: r8010 is 2 and r9011 is 4 without lines, and with three lines they become 5
// and 7, one more per line.
TEST(DeclarationDocument, WithoutLinesHoldsEnvelopeAndZeroTotals) {
    const Written w = write(declarant(), {});
    EXPECT_EQ(w.text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Verzendingen>\n"
              "<Verzending>\n"
              "<v0002_inkomstenjaar>2023</v0002_inkomstenjaar>\n"
              "<v0010_bestandtype>BELCOTAX</v0010_bestandtype>\n"
              "<v0011_aanmaakdatum>15-01-2024</v0011_aanmaakdatum>\n"
              "<v0012_sequentieelnr>1</v0012_sequentieelnr>\n"
              "<v0014_naam>Brasserie Caf\xC3\xA9 &amp; Zonen &lt;Gent&gt; BV</v0014_naam>\n"
              "<v0015_adres>Kouter 12</v0015_adres>\n"
              "<v0016_postcode>9000</v0016_postcode>\n"
              "<v0017_gemeente>Gent</v0017_gemeente>\n"
              "<v0018_telefoonnummer>092345678</v0018_telefoonnummer>\n"
              "<v0021_contactpersoon>An Peeters</v0021_contactpersoon>\n"
              "<v0022_taalcode>1</v0022_taalcode>\n"
              "<v0023_emailadres>an@example.be</v0023_emailadres>\n"
              "<v0024_nationaalnr>0123456789</v0024_nationaalnr>\n"
              "<v0025_typeenvoi>0</v0025_typeenvoi>\n"
              "<v0028_landwoonplaats>0</v0028_landwoonplaats>\n"
              "<v0030_nationaalnummer>85010112345</v0030_nationaalnummer>\n"
              "<Aangiften>\n"
              "<Aangifte>\n"
              "<a1002_inkomstenjaar>2023</a1002_inkomstenjaar>\n"
              "<a1005_registratienummer>0123456789</a1005_registratienummer>\n"
              "<a1007_division>3</a1007_division>\n"
              "<a1011_naamnl1>Brasserie Caf\xC3\xA9 &amp; Zonen &lt;Gent</a1011_naamnl1>\n"
              "<a1012_naamnl2>&gt; BV</a1012_naamnl2>\n"
              "<a1013_adresnl>Kouter 12</a1013_adresnl>\n"
              "<a1014_postcodebelgisch>9000</a1014_postcodebelgisch>\n"
              "<a1015_gemeente>Gent</a1015_gemeente>\n"
              "<a1016_landwoonplaats>0</a1016_landwoonplaats>\n"
              "<a1017_telefoonnummer>092345678</a1017_telefoonnummer>\n"
              "<a1019_contactpersoon>An Peeters</a1019_contactpersoon>\n"
              "<a1020_taalcode>1</a1020_taalcode>\n"
              "<a1038_emailadres>an@example.be</a1038_emailadres>\n"
              "<Opgaven>\n"
              "<Opgave32550>\n"
              "</Opgave32550>\n"
              "</Opgaven>\n"
              "<r8002_inkomstenjaar>2023</r8002_inkomstenjaar>\n"
              "<r8005_registratienummer>0123456789</r8005_registratienummer>\n"
              "<r8007_division>3</r8007_division>\n"
              "<r8010_aantalrecords>2</r8010_aantalrecords>\n"
              "<r8011_controletotaal>0</r8011_controletotaal>\n"
              "<r8012_controletotaal>0</r8012_controletotaal>\n"
              "<r8013_totaalvoorheffingen>0</r8013_totaalvoorheffingen>\n"
              "</Aangifte>\n"
              "</Aangiften>\n"
              "<r9002_inkomstenjaar>2023</r9002_inkomstenjaar>\n"
              "<r9010_aantallogbestanden>3</r9010_aantallogbestanden>\n"
              "<r9011_totaalaantalrecords>4</r9011_totaalaantalrecords>\n"
              "<r9012_controletotaal>0</r9012_controletotaal>\n"
              "<r9013_controletotaal>0</r9013_controletotaal>\n"
              "<r9014_controletotaal>0</r9014_controletotaal>\n"
              "</Verzending>\n"
              "</Verzendingen>\n");
    EXPECT_EQ(w.figures.aantal_lijnen, 0);
    EXPECT_EQ(w.figures.som_volgnummers, 0);
    EXPECT_EQ(w.figures.som_totaalcontrole, 0);
    // Without lines the print callback must not be called at all.
    EXPECT_TRUE(w.print_rows.empty());
}

// The limit counts characters, not bytes. With 27 letters and "\xC3\xA9" the name has 28
// characters in 29 bytes and stays whole; a cut at byte 28 would split that character and leave
// invalid UTF-8 in both parts.
TEST(DeclarationDocument, NameIsSplitByCharactersAfterTwentyEight) {
    const std::string a27(27, 'a');
    const struct {
        std::string naam;
        std::string naamnl1;
        // nullopt means that the element must be absent, which differs from an element with empty
        // text.
        std::optional<std::string> naamnl2;
    } cases[] = {
        {std::string(28, 'n'), std::string(28, 'n'), std::nullopt},
        {std::string(28, 'n') + "x", std::string(28, 'n'), "x"},
        {std::string(28, 'n') + "abcdefghijklm", std::string(28, 'n'), "abcdefghijklm"},
        // 28 characters in 29 bytes: still whole.
        {a27 + "\xC3\xA9", a27 + "\xC3\xA9", std::nullopt},
        // Two-byte and three-byte characters on both sides of the cut.
        {a27 + "\xC3\xA9\xC3\xBCx", a27 + "\xC3\xA9", "\xC3\xBCx"},
        {a27 + "\xE2\x82\xAC\xE2\x82\xAC", a27 + "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        GeneralData general = declarant();
        general.v0014_naam = CellValue::text(c.naam);
        const std::string text = write(general, {}).text;
        // v0014_naam keeps the unsplit name; the split applies to the a1011 and a1012 elements.
        EXPECT_EQ(leaf(text, "v0014_naam"), c.naam);
        EXPECT_EQ(leaf(text, "a1011_naamnl1"), c.naamnl1) << c.naam;
        EXPECT_EQ(leaf(text, "a1012_naamnl2"), c.naamnl2) << c.naam;
        if (c.naamnl2) {
            // The second part must follow the first directly, with no other element between them.
            EXPECT_NE(text.find("</a1011_naamnl1>\n<a1012_naamnl2>"), std::string::npos) << c.naam;
        }
    }
}

// An empty cell and the text "None" both count as not filled. A filled value is written as it
// stands: the integer as its digits, and the text with its dots and dash kept.
TEST(DeclarationDocument, NationalNumberOfTheDeclarantOnlyWhenFilled) {
    const struct {
        CellValue c21;
        bool present;
        // What must come right behind v0028_landwoonplaats. For an unfilled number that is the
        // next section, so one search proves both that the element is missing and that nothing
        // else took its place.
        const char* after_v0028;
    } cases[] = {
        {CellValue(), false, "<Aangiften>\n"},
        {CellValue::text("None"), false, "<Aangiften>\n"},
        {CellValue::integer(85010112345), true, "<v0030_nationaalnummer>85010112345</v0030_nationaalnummer>\n<Aangiften>\n"},
        {CellValue::text("85.01.01-123.45"), true,
         "<v0030_nationaalnummer>85.01.01-123.45</v0030_nationaalnummer>\n<Aangiften>\n"},
    };
    for (const auto& c : cases) {
        GeneralData general = declarant();
        general.v0030_nationaalnummer = c.c21;
        const std::string text = write(general, {}).text;
        const std::string expected = std::string("<v0028_landwoonplaats>0</v0028_landwoonplaats>\n") + c.after_v0028;
        EXPECT_NE(text.find(expected), std::string::npos) << value_text(c.c21);
        EXPECT_EQ(leaf(text, "v0030_nationaalnummer").has_value(), c.present) << value_text(c.c21);
    }
}

// Follows three lines through to the totals. The second has amounts 10, 5 and 15, which make 3000
// cents. The third has 0.125 twice; each gives 12.5 cents, rounded to 12, so together 24. The
// first has none. The control total is thus 3024 and the sequence numbers add up to 1 + 2 + 3 = 6.
TEST(DeclarationDocument, ThreeLinesGiveSequenceNumbersTotalsAndPrintRowsInOrder) {
    Line first = person("Aerts");
    Line second = person("Bosmans");
    second[pos_f2114_voornamen] = CellValue::text("Marie");
    second[pos_f50_2060_commissies] = CellValue::integer(10);
    second[pos_f50_2063_kosten] = CellValue::integer(5);
    second[pos_f50_2064_totaal] = CellValue::integer(15);
    Line third = person("Claes");
    third[pos_f50_2061_erelonenofvacatie] = CellValue::real(0.125);
    third[pos_f50_2064_totaal] = CellValue::real(0.125);

    const Written w = write(declarant(), {first, second, third});

    EXPECT_EQ(w.figures.aantal_lijnen, 3);
    EXPECT_EQ(w.figures.som_volgnummers, 6);
    EXPECT_EQ(w.figures.som_totaalcontrole, 3000 + 24);

    // Records in row order, each with its own sequence number and values.
    const std::size_t aerts = w.text.find("<f2013_naam>Aerts</f2013_naam>");
    const std::size_t bosmans = w.text.find("<f2013_naam>Bosmans</f2013_naam>");
    const std::size_t claes = w.text.find("<f2013_naam>Claes</f2013_naam>");
    // find() gives npos, the largest value, for a missing name. The rising order together with the
    // check that claes is not npos therefore proves that all three names were found.
    ASSERT_LT(aerts, bosmans);
    ASSERT_LT(bosmans, claes);
    ASSERT_NE(claes, std::string::npos);
    EXPECT_EQ(count(w.text, "<Fiche28150>\n"), 3u);
    EXPECT_LT(w.text.find("<f2009_volgnummer>1</f2009_volgnummer>"), aerts);
    EXPECT_LT(w.text.find("<f2009_volgnummer>2</f2009_volgnummer>"), bosmans);
    EXPECT_LT(w.text.find("<f2009_volgnummer>3</f2009_volgnummer>"), claes);
    // With the check above, this places number 3 between the second and third names, so it belongs
    // to the third record.
    EXPECT_GT(w.text.find("<f2009_volgnummer>3</f2009_volgnummer>"), bosmans);
    // Marie belongs to the second line only.
    EXPECT_EQ(count(w.text, "<f2114_voornamen>Marie</f2114_voornamen>"), 1u);
    // The first names element is written even when the cell is empty, so the two other records
    // show it without text.
    EXPECT_EQ(count(w.text, "<f2114_voornamen></f2114_voornamen>"), 2u);
    EXPECT_EQ(count(w.text, "<f50_2059_totaalcontrole>3000</f50_2059_totaalcontrole>"), 1u);
    EXPECT_EQ(count(w.text, "<f50_2059_totaalcontrole>24</f50_2059_totaalcontrole>"), 1u);

    EXPECT_EQ(leaf(w.text, "r8010_aantalrecords"), "5");
    EXPECT_EQ(leaf(w.text, "r8011_controletotaal"), "6");
    EXPECT_EQ(leaf(w.text, "r8012_controletotaal"), "3024");
    EXPECT_EQ(leaf(w.text, "r9011_totaalaantalrecords"), "7");
    EXPECT_EQ(leaf(w.text, "r9012_controletotaal"), "6");
    EXPECT_EQ(leaf(w.text, "r9013_controletotaal"), "3024");
    // The last record is followed directly by the closing tags of its section and then by the
    // totals.
    EXPECT_NE(w.text.find("</Fiche28150>\n</Opgave32550>\n</Opgaven>\n<r8002_inkomstenjaar>"), std::string::npos);

    // The leading 1, 2 and 3 say that the row of a line comes after its own record is closed and
    // before the next one is.
    const std::vector<PrintRowSeen> expected = {
        {1, CellValue::integer(1), CellValue::text("Aerts")},
        {2, CellValue::integer(2), CellValue::text("Bosmans")},
        {3, CellValue::integer(3), CellValue::text("Claes")},
    };
    EXPECT_EQ(w.print_rows, expected);
}

// Goes through the text line by line and accepts four forms after the XML declaration: a lone tag,
// a complete leaf, and the two halves of the comment that contains a line break.
TEST(DeclarationDocument, EveryElementStartsALineAndLeavesKeepTheirText) {
    Line line = person("Dupont & <Fils>");
    // The carriage return must come out as "&#13;" while the newline stays a real one, which is
    // why this element covers two lines.
    line[pos_f50_2099_comment] = CellValue::text("twee\r\nregels");
    const std::string text = write(declarant(), {line, person("Peeters")}).text;

    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark";

    const std::regex declaration_line(R"(<\?xml version="1\.0" encoding="UTF-8"\?>)");
    const std::regex tag_line(R"(</?[A-Za-z][A-Za-z0-9_]*>)");
    // The \1 demands the same name in the closing tag, and [^<>]* rejects a bracket that was left
    // unescaped in the text.
    const std::regex leaf_line(R"(<([A-Za-z][A-Za-z0-9_]*)>[^<>]*</\1>)");
    // The one line break inside a text: the comment's, after its "&#13;".
    const std::regex leaf_start(R"(<f50_2099_comment>twee&#13;)");
    const std::regex leaf_rest(R"(regels</f50_2099_comment>)");
    std::size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        // Relies on the newline at the end of the text: each search then finds one, and pos
        // finishes exactly at text.size().
        const std::size_t end = text.find('\n', pos);
        const std::string line_text = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (number == 1) {
            EXPECT_TRUE(std::regex_match(line_text, declaration_line)) << line_text;
            continue;
        }
        EXPECT_TRUE(std::regex_match(line_text, tag_line) || std::regex_match(line_text, leaf_line) ||
                    std::regex_match(line_text, leaf_start) || std::regex_match(line_text, leaf_rest))
            << "line " << number << ": " << line_text;
    }
}

// Two ways to overflow on the second line. In the first case each line holds 5e18 cents, which
// fits in 64 bits, but their sum of 1e19 is above the limit of about 9.22e18. In the second, 1e17
// times 100 is already too large for one field, and the message names sheet row 6, the row of the
// second line.
TEST(DeclarationDocument, AmountsThatDoNotFitStopTheDeclaration) {
    Line huge = person("Groot");
    huge[pos_f50_2064_totaal] = CellValue::real(5e16);  // 5e18 cents: fits on its own
    Line too_big = person("Te groot");
    too_big[pos_f50_2063_kosten] = CellValue::real(1e17);
    const struct {
        std::vector<Line> lines;
        const char* message;
    } cases[] = {
        {{huge, huge}, "De som van de controletotalen is te groot voor één aangifte."},
        {{person("Klein"), too_big}, "Blad Fische28150 rij 6: het bedrag in f50_2063_kosten is te groot voor de aangifte."},
    };
    for (const auto& c : cases) {
        // Declared outside the try block so that the text sent out before the exception can still
        // be examined.
        std::string text;
        int print_rows = 0;
        const test::MemoryLineSheet sheet(c.lines);
        try {
            write_declaration([&](std::string_view piece) { text.append(piece); }, declarant(), "15-01-2024", sheet,
                              [&](const Lijn&) { ++print_rows; }, DebugLog());
            ADD_FAILURE() << "no AmountOverflow for " << c.message;
        } catch (const AmountOverflow& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The first line went out whole; the second and the closing records never did.
        EXPECT_EQ(count(text, "<Fiche28150>"), 1u) << c.message;
        EXPECT_EQ(count(text, "</Fiche28150>"), 1u) << c.message;
        EXPECT_EQ(text.find("r8010_aantalrecords"), std::string::npos) << c.message;
        // The print callback ran for the first line and not for the one that failed.
        EXPECT_EQ(print_rows, 1) << c.message;
    }
}

}  // namespace
}  // namespace fiche
