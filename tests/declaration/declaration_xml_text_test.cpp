/*
 * Pins down the exact text that the XML helpers append. One test sends a table of strings through
 * append_escaped; the other builds a small element from a start line, leaves and an end line and
 * compares the whole result. The helpers share nothing but the output string, so the order of the
 * calls is the order of the document.
 */
#include "declaration/xml/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fiche {
namespace {

TEST(XmlText, EscapesCharacterData) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Dupont & Fils", "Dupont &amp; Fils"},
        {"<b>", "&lt;b&gt;"},
        {"&amp;", "&amp;amp;"},  // an entity typed by the user stays text
        {"regel 1\r\nregel 2", "regel 1&#13;\nregel 2"},
        {"\"quotes\" and 'apostrophes'", "\"quotes\" and 'apostrophes'"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"&&<<", "&amp;&amp;&lt;&lt;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Begins with text in it, so that a helper that overwrites the string instead of appending
        // fails.
        std::string out = "kept|";
        append_escaped(out, c.text);
        EXPECT_EQ(out, std::string("kept|") + c.escaped) << c.text;
    }
}

TEST(XmlText, LeafElementsStandOnOneLine) {
    std::string out;
    append_start_line(out, "Fiche28150");
    append_leaf_text(out, "f2013_naam", "A&B");
    append_leaf_text(out, "f2114_voornamen", "");
    // The smallest 64-bit integer, written as a subtraction because 9223372036854775808 does not
    // fit a signed 64-bit literal.
    append_leaf_number(out, "f50_2059_totaalcontrole", -9223372036854775807 - 1);
    append_leaf_value(out, "f2015_adres", CellValue::text("<straat>"));
    // A whole real keeps its decimal part: 1000.0, not 1000.
    append_leaf_value(out, "f2016_postcodebelgisch", CellValue::real(1000.0));
    append_leaf_value(out, "f2012_geboortedatum", CellValue::date_time({1980, 3, 5}));
    append_leaf_value(out, "f50_2031_nihil", CellValue());
    append_end_line(out, "Fiche28150");
    EXPECT_EQ(out,
              "<Fiche28150>\n"
              "<f2013_naam>A&amp;B</f2013_naam>\n"
              "<f2114_voornamen></f2114_voornamen>\n"
              "<f50_2059_totaalcontrole>-9223372036854775808</f50_2059_totaalcontrole>\n"
              "<f2015_adres>&lt;straat&gt;</f2015_adres>\n"
              "<f2016_postcodebelgisch>1000.0</f2016_postcodebelgisch>\n"
              "<f2012_geboortedatum>1980-03-05 00:00:00</f2012_geboortedatum>\n"
              "<f50_2031_nihil>None</f50_2031_nihil>\n"
              "</Fiche28150>\n");
}

}  // namespace
}  // namespace fiche
