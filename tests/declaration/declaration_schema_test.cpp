// The declaration that Belcotax-on-web receives must validate against the
// administration's schema for income year 2023.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "declaration/xml/xml_declaration.h"
#include "tests/declaration/declaration_test_sheet.h"
#include "tests/support/temp_folder.h"

namespace fiche {
namespace {

// Every field set here ends up in one declaration, and the name holds & and < > on purpose:
// written unescaped they would break the XML before the schema is even looked at.
GeneralData declarant() {
    GeneralData g;
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0010_bestandtype = CellValue::text("BELCOTAX");
    g.v0012_sequentieelnr = CellValue::integer(1);
    g.v0014_naam = CellValue::text("Sportvereniging De Snelle Haas & Co <vzw>");
    g.v0015_adres = CellValue::text("Stadionlaan 7");
    g.v0016_postcode = CellValue::integer(2000);
    g.v0017_gemeente = CellValue::text("Antwerpen");
    g.v0018_telefoonnummer = CellValue::text("031234567");
    // Text, because an integer cell would lose the leading zero of 0412345678.
    g.v0024_nationaalnr = CellValue::text("0412345678");
    g.v0021_contactpersoon = CellValue::text("Els Wouters");
    g.v0023_emailadres = CellValue::text("secretariaat@snellehaas.be");
    g.v0030_nationaalnummer = CellValue::integer(75061512345);
    g.a1007_division = CellValue::integer(1);
    return g;
}

// The amounts agree with each other: 1250.50 + 800 + 99.99 + 150 gives the total of 2300.49. The
// cells mix integers, reals, text and a date, so that each kind passes through the writer at least
// once.
Line natural_person_all_fields() {
    Line line;
    line[pos_f2011_nationaalnr] = CellValue::integer(1060312345);  // leading zero restored
    line[pos_f50_2110_kbonbr] = CellValue::text("0876543210");
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2013_naam] = CellValue::text("Van den Broeck");
    // The bytes C3 AF are one UTF-8 character. A hex escape swallows every hex digit that follows
    // it, which works here because the next letter, s, is not one; a letter from a to f would need
    // the literal to be split.
    line[pos_f2114_voornamen] = CellValue::text("Ana\xC3\xAFs");
    // The carriage return has to be written as &#13;, since an XML parser turns a raw CR LF into a
    // single LF.
    line[pos_f2015_adres] = CellValue::text("Rue de la Gare 3\r\nbus 2");
    line[pos_f2016_postcodebelgisch] = CellValue::integer(1000);
    line[pos_f2017_gemeente] = CellValue::text("Brussel");
    line[pos_f2018_landwoonplaats] = CellValue::integer(150);
    line[pos_f2112_buitenlandspostnummer] = CellValue::text("NL-1011");
    line[pos_f2012_geboortedatum] = CellValue::date_time({2001, 3, 12});
    line[pos_f2105_birthplace] = CellValue::text("Li\xC3\xA8ge");
    line[pos_f50_2109_fiscaalidentificat] = CellValue::text("NL123456789B01");
    line[pos_f50_2060_commissies] = CellValue::real(1250.5);
    line[pos_f50_2061_erelonenofvacatie] = CellValue::integer(800);
    line[pos_f50_2062_voordelenaardbedrag] = CellValue::real(99.99);
    line[pos_f50_2103_advantagenature] = CellValue::text("Bedrijfswagen");
    line[pos_f50_2063_kosten] = CellValue::integer(150);
    line[pos_f50_2064_totaal] = CellValue::real(2300.49);
    line[pos_f50_2066_sportremuneration] = CellValue::integer(400);
    // An integer zero is a filled cell to is_filled, unlike a cell that was left empty.
    line[pos_f50_2067_managerremuneration] = CellValue::integer(0);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(2300.49);
    line[pos_f50_2031_nihil] = CellValue::integer(0);
    line[pos_f50_2099_comment] = CellValue::text("Trainer <jeugd> & scheidsrechter");
    return line;
}

Line legal_person() {
    Line line;
    // Nine digits, two short of the eleven characters pad_nationaalnr fills up to: it makes this
    // 00456789012.
    line[pos_f2011_nationaalnr] = CellValue::integer(456789012);
    line[pos_f50_2110_kbonbr] = CellValue::text("0456789012");
    line[pos_f50_2030_aardpersoon] = CellValue::integer(2);
    line[pos_f2013_naam] = CellValue::text("Kin\xC3\xA9 & Fysio BV");
    line[pos_f2015_adres] = CellValue::text("Markt 5");
    // The post code is text here and an integer in natural_person_all_fields, so both kinds meet
    // the schema.
    line[pos_f2016_postcodebelgisch] = CellValue::text("3000");
    line[pos_f2017_gemeente] = CellValue::text("Leuven");
    line[pos_f2018_landwoonplaats] = CellValue::integer(150);
    line[pos_f50_2061_erelonenofvacatie] = CellValue::real(4321.1);
    line[pos_f50_2064_totaal] = CellValue::real(4321.1);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(4321.1);
    return line;
}

// Starts from the minimal person, replaces the name and sets the nihil flag to 1 without giving
// any amount.
Line nihil_line() {
    Line line = test::minimal_person();
    line[pos_f2013_naam] = CellValue::text("Maes");
    // is_filled takes exactly this text for an empty cell, so the line covers a cell that has
    // content yet counts as not filled.
    line[pos_f2114_voornamen] = CellValue::text("None");
    line[pos_f50_2031_nihil] = CellValue::integer(1);
    return line;
}

// Runs the whole writer in memory. The sink gets the declaration in pieces and must append each
// one; print rows are dropped. The temporaries passed as arguments live until the call returns.
std::string document(const std::vector<Line>& lines) {
    std::string text;
    const test::MemoryLineSheet sheet(lines);
    write_declaration([&](std::string_view piece) { text.append(piece); }, declarant(), "31-01-2024", sheet,
                      [](const Lijn&) {}, DebugLog());
    return text;
}

// status is the exit code of xmllint, or -1 when the command did not exit normally; messages holds
// its output and error text together.
struct Xmllint {
    int status;
    std::string messages;
};

Xmllint validate(const test::TempFolder& folder, const std::string& text) {
    const auto xml = folder / "fiches.xml";
    const auto messages = folder / "xmllint.txt";
    test::write_file(xml, text);
    // The order of the redirections matters: 2>&1 after the file redirection sends errors to the
    // file as well. The quotes keep paths with spaces in one piece.
    const std::string command = std::string("xmllint --noout --schema '") + FICHE_SOURCE_DIR +
                                "/tests/declaration/data/belcotax-2023.xsd' '" + xml.string() + "' >'" +
                                messages.string() + "' 2>&1";
    // std::system gives a wait status, not an exit code, so it has to be unpacked before it can be
    // compared with 0.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(messages)};
}

TEST(DeclarationSchema, RealisticDeclarationValidatesAgainstTheSchemaOf2023) {
    const test::TempFolder folder;
    const std::string text =
        document({natural_person_all_fields(), test::minimal_person(), legal_person(), nihil_line()});
    const Xmllint result = validate(folder, text);
    EXPECT_EQ(result.status, 0) << result.messages;
}

TEST(DeclarationSchema, SchemaCheckRefusesADeclarationWithoutFiches) {
    // Proves the check above really applies the schema: it asks for at
    // least one Fiche28150, so an empty declaration must fail it.
    const test::TempFolder folder;
    const Xmllint result = validate(folder, document({}));
    EXPECT_NE(result.status, 0) << result.messages;
    // A nonzero status alone would also come from a shell that cannot find xmllint; naming the
    // element shows that the schema caused the refusal.
    EXPECT_NE(result.messages.find("Fiche28150"), std::string::npos) << result.messages;
}

}  // namespace
}  // namespace fiche
