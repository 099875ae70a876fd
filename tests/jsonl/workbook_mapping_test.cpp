// From workbook cells to the 2026 model: what is carried over, and every 2026
// rule failing with the cell it names.

#include <gtest/gtest.h>

#include <functional>

#include "declaration/jsonl/workbook_mapping.h"
#include "tests/jsonl/jsonl_fixture.h"

namespace fiche::jsonl {
namespace {

using namespace test;

// Maps the full column C of the fixture, with the language and the two name cells at its end. The
// contact and debtor keys are built from the debtor's number and the year.
TEST(GeneralMapping, ContactAndDeclaringPartyOfThe2026Layout) {
    const MappedGeneral mapped = map_general_data(general_cells());
    ASSERT_TRUE(mapped.failures.empty());
    const Contact& contact = mapped.data.contact;
    EXPECT_EQ(contact.key, "0412345678-2026-contact");
    EXPECT_EQ(contact.first_names, std::vector<std::string>{"Marie"});
    EXPECT_EQ(contact.last_names, std::vector<std::string>{"Peeters-Claes"});
    EXPECT_EQ(contact.email, "boekhouding@toekomst.be");
    // The cell holds 09 234 56 78. The spaces and the leading zero go and +32 comes in front.
    EXPECT_EQ(contact.landline, "+3292345678");
    EXPECT_EQ(contact.mobile, "");
    EXPECT_EQ(contact.language, "fr");
    const Debtor& debtor = mapped.data.debtor;
    EXPECT_EQ(debtor.key, "0412345678-2026-schuldenaar");
    EXPECT_EQ(debtor.cbein, "0412345678");
    EXPECT_EQ(debtor.name, "Vereniging De Toekomst");
    // The postcode is a number in the cell and a text in the model. Column C of the fixture gives
    // no country, so 150 is filled in by the mapping.
    EXPECT_EQ(debtor.address, (Address{"Kerkstraat 12", "9000", "Gent", "150"}));
}

// The shorter column has no language cell and no separate name cells. The mapping does not try to
// split "Marie Peeters": the first names stay empty.
TEST(GeneralMapping, A2023LayoutWorkbookGetsDutchAndTheWholeContactCellAsLastName) {
    const MappedGeneral mapped = map_general_data(general_cells(false));
    ASSERT_TRUE(mapped.failures.empty());
    EXPECT_EQ(mapped.data.contact.language, "nl");
    EXPECT_TRUE(mapped.data.contact.first_names.empty());
    EXPECT_EQ(mapped.data.contact.last_names, std::vector<std::string>{"Marie Peeters"});
}

TEST(LineMapping, A2023LayoutLineGetsDerivedKeysPerBeneficiaryInSheetOrder) {
    LineMapper mapper(debtor_kbo);
    std::vector<CellValue> short_line = belgian_person().cells;
    // Key, profession and correction are then not just empty but beyond the end of the line, so
    // the mapper must check the length before it reads them.
    short_line.resize(24);  // columns A..X only
    const MappedFiche first = mapper.map_line(short_line, 5, 1);
    // The same person again. Only the suffix tells the two fiche keys apart, -1 and then -2, while
    // the beneficiary key stays the same so that both fiches refer to one resource.
    const MappedFiche second = mapper.map_line(short_line, 6, 2);
    ASSERT_TRUE(first.failures.empty());
    ASSERT_TRUE(second.failures.empty());
    EXPECT_EQ(first.fiche.key, "0412345678-2026-28150-nn85073100155-1");
    EXPECT_EQ(second.fiche.key, "0412345678-2026-28150-nn85073100155-2");
    // Tells a key made by the mapper from one typed in column Y.
    EXPECT_FALSE(first.fiche.own_key);
    EXPECT_EQ(first.fiche.beneficiary.key, "0412345678-2026-verkrijger-nn85073100155");
    EXPECT_EQ(first.fiche.beneficiary.key, second.fiche.beneficiary.key);
    EXPECT_FALSE(first.fiche.zones.correction);
    EXPECT_EQ(first.fiche.zones.profession, "");
}

TEST(LineMapping, CarriesTheValuesInTheirPlatformForms) {
    Line line = belgian_person();
    // 0.1 + 0.2 is 0.30000000000000004 in a double. It must become 30 cents and not be refused for
    // having too many decimals, as 12.345 is in the rule table below.
    line.set("N", real(1234.56)).set("P", real(0.1 + 0.2)).set("Q", txt(" maaltijdcheques ")).set("S", num(99))
        .set("W", num(0)).set("X", txt("voorschot")).set("Z", txt("architect")).set("AA", num(1));
    // Maps one line on its own: no LineMapper is involved, so no memory of earlier keys plays a
    // part.
    const MappedFiche mapped = map_line_values(line.cells, 7, 3, debtor_kbo);
    ASSERT_TRUE(mapped.failures.empty());
    const Beneficiary& b = mapped.fiche.beneficiary;
    EXPECT_EQ(b.kind, BeneficiaryKind::natural_person);
    EXPECT_EQ(b.ssin, "85073100155");
    EXPECT_EQ(b.name, "Janssens");
    EXPECT_EQ(b.first_names, std::vector<std::string>{"Jan"});
    EXPECT_EQ(b.birth_date, "1985-07-31");
    EXPECT_EQ(b.address, (Address{"Stationsstraat 1", "9000", "Gent", "150"}));
    const FicheZones& z = mapped.fiche.zones;
    EXPECT_EQ(z.sequence, "3");
    EXPECT_EQ(z.commissions, 123456);
    // Column O comes from belgian_person: 500 euros, so 50000 cents.
    EXPECT_EQ(z.fees, 50000);
    EXPECT_EQ(z.benefits, 30);
    // An amount that is not given stays unset instead of becoming 0. The 99 in column S is not
    // taken for it.
    EXPECT_EQ(z.costs, std::nullopt);
    // The 0 in column W is a given answer and arrives as false, not as unset.
    EXPECT_EQ(z.nihil, false);
    EXPECT_EQ(z.nature, "maaltijdcheques");
    EXPECT_EQ(z.comment, "voorschot");
    EXPECT_EQ(z.profession, "architect");
    EXPECT_TRUE(z.correction);
}

// Country 111 with an empty column G: the postcode is taken from J. The spaces in the fiscal
// identification are removed before it goes into the model and the key, and more text follows it
// in the key.
TEST(LineMapping, AForeignResidentTakesTheForeignPostcodeAndFiscalIdentification) {
    Line line;
    line.set("C", num(1)).set("D", txt("Dupont")).set("E", txt("Pierre")).set("F", txt("Rue de Rivoli 10"))
        .set("H", txt("Paris")).set("I", num(111)).set("J", txt("75001")).set("M", txt("FR 123 456 789"));
    const MappedFiche mapped = map_line_values(line.cells, 5, 1, debtor_kbo);
    ASSERT_TRUE(mapped.failures.empty());
    EXPECT_EQ(mapped.fiche.beneficiary.tin, "FR123456789");
    EXPECT_EQ(mapped.fiche.beneficiary.address, (Address{"Rue de Rivoli 10", "75001", "Paris", "111"}));
    EXPECT_TRUE(mapped.fiche.beneficiary.key.starts_with("0412345678-2026-verkrijger-tinFR123456789-"));
}

// One 2026 rule broken on an otherwise clean declaration: the failure names
// the sheet, the row, the column and the field, and says what is wrong.
struct RuleCase {
    const char* name;
    // Changes one cell of data that is otherwise right; it gets both the general column and the
    // line, so one table can serve both sheets.
    std::function<void(std::vector<CellValue>& general, Line& line)> spoil;
    // 0 is the general sheet and 1 the sheet with the fiche lines.
    int sheet;
    // Rows count from 1 as in the sheet, columns from 0: cell C20 is row 20, column 2.
    std::int64_t row;
    int column;
    const char* field;
    // Only a fragment of the message, so its wording can change around this part.
    const char* message_part;
};

class RuleFailureTest : public testing::TestWithParam<RuleCase> {};

// Runs the checks of both sheets and puts the general failures first. The line is always checked
// as row 7, which is why the line cases in the table expect that row.
Failures failures_of(const std::vector<CellValue>& general, const Line& line) {
    Failures all = check_general_2026(general);
    const Failures of_line = check_line_2026(line.cells, 7, debtor_kbo);
    all.insert(all.end(), of_line.begin(), of_line.end());
    return all;
}

TEST_P(RuleFailureTest, NamesTheCell) {
    const RuleCase& c = GetParam();
    std::vector<CellValue> general = general_cells();
    Line line = belgian_person();
    // The data must be clean before it is spoiled; otherwise the single failure below could have
    // another cause.
    ASSERT_TRUE(failures_of(general, line).empty());

    c.spoil(general, line);
    const Failures failures = failures_of(general, line);
    // Exactly one: a wrong cell must not set off further complaints, for example about the
    // postcode when the country is unknown.
    ASSERT_EQ(failures.size(), 1u);
    const Failure& f = failures.front();
    EXPECT_EQ(f.sheet, c.sheet);
    EXPECT_EQ(f.row, c.row);
    EXPECT_EQ(f.column, c.column);
    EXPECT_EQ(f.field, c.field);
    ASSERT_EQ(f.messages.size(), 1u);
    // The text must name the same cell as the numbers do: column 2 and row 20 give C20.
    const std::string cell = "cel " + cell_name(c.column, c.row) + ": ";
    EXPECT_TRUE(f.messages[0].starts_with(cell)) << f.messages[0];
    EXPECT_NE(f.messages[0].find(c.message_part), std::string::npos) << f.messages[0];
}

// Builds the spoil function for a general cell. Row and value are captured by copy because the
// function runs long after this call has ended.
const auto general_at = [](int row, CellValue value) {
    return [row, value](std::vector<CellValue>& general, Line&) { general_cell(general, row) = value; };
};
// The same for a cell of the line. The letters are kept as a pointer, so they must be a string
// literal or something that lives as long.
const auto line_at = [](const char* letters, CellValue value) {
    return [letters, value](std::vector<CellValue>&, Line& line) { line.set(letters, value); };
};

// The length cases are one character over their limit: 101 for 100, 51 for 50, 256 for 255. The
// phone stored as the number 92345678 has lost its leading zero, so it no longer reads as a
// national number and is refused. The last argument turns the case name into the test name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules2026, RuleFailureTest,
    testing::Values(
        RuleCase{"bad_email", general_at(20, txt("boekhouding@toekomst")), 0, 20, 2, "v0023_emailadres", "e-mailadres"},
        RuleCase{"phone_not_international", general_at(13, txt("2345678")), 0, 13, 2, "v0018_telefoonnummer",
                 "internationaal"},
        RuleCase{"phone_as_number_lost_its_zero", general_at(13, num(92345678)), 0, 13, 2, "v0018_telefoonnummer",
                 "internationaal"},
        RuleCase{"debtor_kbo_pattern", general_at(14, txt("2412345678")), 0, 14, 2, "v0024_nationaalnr", "0, 1 of 9"},
        RuleCase{"debtor_street_over_100", general_at(10, txt(std::string(101, 's'))), 0, 10, 2, "v0015_adres",
                 "101 tekens"},
        RuleCase{"contact_language", general_at(27, txt("en")), 0, 27, 2, "contact_taal", "nl, fr of de"},
        RuleCase{"contact_first_name_over_50", general_at(28, txt(std::string(51, 'v'))), 0, 28, 2, "contact_voornaam",
                 "hoogstens 50"},
        RuleCase{"unknown_country", line_at("I", num(12345)), 1, 7, 8, "f2018_landwoonplaats", "INS-landcode"},
        RuleCase{"three_decimals", line_at("N", real(12.345)), 1, 7, 13, "f50_2060_commissies", "twee decimalen"},
        RuleCase{"negative_amount", line_at("O", num(-5)), 1, 7, 14, "f50_2061_erelonenofvacatie", "negatief"},
        RuleCase{"amount_as_text", line_at("V", txt("12")), 1, 7, 21, "f50_2065_werkelijkbetaaldb", "getal"},
        RuleCase{"national_number_pattern", line_at("A", txt("85133100155")), 1, 7, 0, "f2011_nationaalnr",
                 "rijksregisternummer"},
        RuleCase{"person_kbo_pattern", line_at("B", txt("9412345678")), 1, 7, 1, "f50_2110_kbonbr", "0 of 1"},
        RuleCase{"tin_characters", line_at("M", txt("FR*123")), 1, 7, 12, "f50_2109_fiscaalidentificat",
                 "letters en cijfers"},
        RuleCase{"street_over_100", line_at("F", txt(std::string(101, 's'))), 1, 7, 5, "f2015_adres", "hoogstens 100"},
        RuleCase{"name_over_50", line_at("D", txt(std::string(51, 'n'))), 1, 7, 3, "f2013_naam", "hoogstens 50"},
        RuleCase{"first_names_over_50", line_at("E", txt(std::string(51, 'v'))), 1, 7, 4, "f2114_voornamen",
                 "hoogstens 50"},
        RuleCase{"foreign_postcode_in_belgium", line_at("J", txt("75001")), 1, 7, 9, "f2112_buitenlandspostnummer",
                 "kolom G"},
        RuleCase{"nihil_not_0_or_1", line_at("W", num(2)), 1, 7, 22, "f50_2031_nihil", "0 of 1"},
        RuleCase{"correction_not_1", line_at("AA", num(3)), 1, 7, 26, "f50_2205_correctie", "vervangt"},
        RuleCase{"own_key_over_255", line_at("Y", txt(std::string(256, 'k'))), 1, 7, 24, "fiche_sleutel", "256 tekens"}),
    [](const testing::TestParamInfo<RuleCase>& param_info) { return std::string(param_info.param.name); });

TEST(RuleFailures, ABelgianPostcodeAbroadPointsToTheForeignColumn) {
    Line line = belgian_person();
    // Filling J is not enough: as long as G is filled for a country other than Belgium, the line
    // fails at G (column 6), with a message that points to J.
    line.set("I", num(111)).set("J", txt("75001"));  // G still holds 9000
    const Failures failures = check_line_2026(line.cells, 7, debtor_kbo);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].column, 6);
    EXPECT_NE(failures[0].messages[0].find("kolom J"), std::string::npos);
}

TEST(RuleFailures, SeveralRulesOfOneLineGiveOneFailurePerCell) {
    Line line = belgian_person();
    // -1.005 is both negative and too precise, yet N must give one failure. Together with the
    // unknown country and the negative R that makes three.
    line.set("N", real(-1.005)).set("I", txt("XX")).set("R", num(-1));
    const Failures failures = check_line_2026(line.cells, 9, debtor_kbo);
    std::vector<int> columns;
    for (const auto& f : failures) {
        columns.push_back(f.column);
        EXPECT_EQ(f.row, 9);
    }
    // The failures come in column order, I, N, R, and not in the order in which the cells were
    // set.
    EXPECT_EQ(columns, (std::vector<int>{8, 13, 17}));
}

TEST(DuplicateKeys, AnOwnKeyUsedTwiceNamesBothRows) {
    // One mapper for the three lines, because it remembers the keys and rows it has seen. A new
    // mapper for each line would find no duplicates.
    LineMapper mapper(debtor_kbo);
    Line line = belgian_person();
    line.set("Y", txt("eigen-1"));
    ASSERT_TRUE(mapper.map_line(line.cells, 5, 1).failures.empty());
    // A line without a key of its own in between gets a derived key and must not clash.
    ASSERT_TRUE(mapper.map_line(belgian_person().cells, 6, 2).failures.empty());
    const MappedFiche again = mapper.map_line(line.cells, 8, 4);
    ASSERT_EQ(again.failures.size(), 1u);
    const Failure& f = again.failures[0];
    EXPECT_EQ(f.sheet, 1);
    EXPECT_EQ(f.row, 8);
    // Column Y, where the key was typed, so the user is sent to the cell that can be changed.
    EXPECT_EQ(f.column, 24);
    EXPECT_EQ(f.field, "fiche_sleutel");
    EXPECT_EQ(f.messages[0], "cel Y8: sleutel eigen-1 komt ook voor op rij 5; elke sleutel mag maar eenmaal in de aangifte staan");
}

TEST(DuplicateKeys, AnOwnKeyEqualToADerivedOneAndADeletionOfAKeySentInTheSameFile) {
    LineMapper mapper(debtor_kbo);
    ASSERT_TRUE(mapper.map_line(belgian_person().cells, 5, 1).failures.empty());
    Line copy = belgian_person();
    // This is the key the mapper derived for row 5. Typed and derived keys share one memory, so
    // the clash is found although row 5 has nothing in column Y.
    copy.set("Y", txt("0412345678-2026-28150-nn85073100155-1"));
    const Failures clash = mapper.map_line(copy.cells, 6, 2).failures;
    ASSERT_EQ(clash.size(), 1u);
    EXPECT_NE(clash[0].messages[0].find("rij 5"), std::string::npos);

    // A key cannot be sent and deleted in one declaration. The failure lies on the deletion sheet,
    // sheet 2 row 3, but the message also names the row of the other sheet where the key was sent.
    const MappedDeletion deletion = mapper.map_deletion(txt("0412345678-2026-28150-nn85073100155-1"), 3);
    ASSERT_EQ(deletion.failures.size(), 1u);
    EXPECT_EQ(deletion.failures[0].sheet, 2);
    EXPECT_EQ(deletion.failures[0].row, 3);
    EXPECT_NE(deletion.failures[0].messages[0].find("rij 5 van Blad Fische28150"), std::string::npos);

    // The key of another year was not sent by this mapper, so it may be deleted. An empty cell
    // gives an empty key.
    EXPECT_TRUE(mapper.map_deletion(txt("0412345678-2025-28150-nn85073100155-1"), 4).failures.empty());
    EXPECT_EQ(mapper.map_deletion(CellValue(), 5).deletion.key, "");
}

TEST(BeneficiaryKeys, FollowTheIdentificationTheLineCarries) {
    Line legal;
    // The company number stands in column A with dots. They are removed, and the key says kbo
    // instead of nn.
    legal.set("A", txt("0123.456.749")).set("C", num(2)).set("D", txt("Bouw NV")).set("F", txt("Weg 5"))
        .set("G", num(2000)).set("H", txt("Antwerpen")).set("I", num(0));
    EXPECT_EQ(map_line_values(legal.cells, 5, 1, debtor_kbo).fiche.beneficiary.key,
              "0412345678-2026-verkrijger-kbo0123456749");

    Line unidentified;
    // No identification in A, B or M, so the key has to come from the person's own data.
    unidentified.set("C", num(1)).set("D", txt("Müller")).set("E", txt("Anna")).set("F", txt("Hauptstraße 1"))
        .set("H", txt("Köln")).set("I", num(103)).set("J", txt("50667"));
    const std::string key = map_line_values(unidentified.cells, 5, 1, debtor_kbo).fiche.beneficiary.key;
    EXPECT_TRUE(key.starts_with("0412345678-2026-verkrijger-naam-")) << key;
    // Another row and sequence give the same key, so it does not depend on the place in the sheet.
    // Two lines for this person share one beneficiary.
    EXPECT_EQ(key, map_line_values(unidentified.cells, 9, 4, debtor_kbo).fiche.beneficiary.key);
    // The address counts in the key: the same name in another street is taken for another
    // beneficiary.
    unidentified.set("F", txt("Hauptstraße 2"));
    EXPECT_NE(key, map_line_values(unidentified.cells, 5, 1, debtor_kbo).fiche.beneficiary.key);
}

}  // namespace
}  // namespace fiche::jsonl
