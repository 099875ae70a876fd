/*
 * Checks how fill_lijn builds a print row from a declarant's general data, a sequence number and
 * one input line. declarant, full_line and sparse_line supply the input; the tests take a row from
 * init_lijn, fill it and compare its slots with expected values. Comparison goes through describe,
 * which puts kind and value into one text, so integer 42 and text "42" count as different. Two
 * tests fill the same row more than once, because nothing of an earlier line may remain in it.
 */
#include "printmerge/print_row.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/printmerge/print_test_helpers.h"

namespace fiche {
namespace {

using test::describe;

GeneralData declarant() {
    GeneralData g;
    // No expected slot holds 2023, so a row that picked up this field would fail the slot
    // comparison.
    g.v0002_inkomstenjaar = CellValue::integer(2023);
    g.v0014_naam = CellValue::text("Firma & Co");
    g.v0015_adres = CellValue::text("Kerkstraat 1");
    g.v0016_postcode = CellValue::integer(9000);
    g.v0017_gemeente = CellValue::text("Gent");
    // Ten digits, and slot 4 expects them unchanged: the padding to eleven applies to the number
    // of the line, not to this one.
    g.v0024_nationaalnr = CellValue::text("0123456789");
    g.a1007_division = CellValue::integer(17);
    return g;
}

// A line with every column filled, in as many kinds as the columns allow.
Line full_line() {
    Line l;
    l[pos_f2011_nationaalnr] = CellValue::integer(1234567890);  // lost its leading zero
    l[pos_f50_2110_kbonbr] = CellValue::text("0987654321");
    l[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    // A number in a name column is deliberate: its slot must become text "42", while the integer
    // postcode below keeps its kind.
    l[pos_f2013_naam] = CellValue::integer(42);
    l[pos_f2114_voornamen] = CellValue::text("Jan");
    l[pos_f2015_adres] = CellValue::real(12.5);
    l[pos_f2016_postcodebelgisch] = CellValue::integer(1000);
    l[pos_f2017_gemeente] = CellValue::text("Brussel");
    l[pos_f2018_landwoonplaats] = CellValue::integer(150);
    l[pos_f2112_buitenlandspostnummer] = CellValue::text("NL-1234");
    l[pos_f2012_geboortedatum] = CellValue::date_time({1980, 3, 5, 14, 30, 0});
    l[pos_f2105_birthplace] = CellValue::text("Leuven");
    l[pos_f50_2109_fiscaalidentificat] = CellValue::text("FR123");
    l[pos_f50_2060_commissies] = CellValue::real(12.5);
    // An integer amount next to the real 1500.0 below shows that neither is converted to the
    // other's kind.
    l[pos_f50_2061_erelonenofvacatie] = CellValue::integer(1500);
    l[pos_f50_2062_voordelenaardbedrag] = CellValue::real(1500.0);
    l[pos_f50_2103_advantagenature] = CellValue::text("wagen");
    // Zero is a filled value: slot 24 must hold integer 0 and not be left empty.
    l[pos_f50_2063_kosten] = CellValue::integer(0);
    l[pos_f50_2064_totaal] = CellValue::real(0.1);
    // These three neighbouring amounts differ (3, 4, 5), so columns swapped on their way to slots
    // 26 to 28 are noticed.
    l[pos_f50_2066_sportremuneration] = CellValue::integer(3);
    l[pos_f50_2067_managerremuneration] = CellValue::integer(4);
    l[pos_f50_2065_werkelijkbetaaldb] = CellValue::integer(5);
    l[pos_f50_2031_nihil] = CellValue::integer(0);
    l[pos_f50_2099_comment] = CellValue::text("opmerking");
    return l;
}

// Only what validation requires; two optional text fields hold "None".
Line sparse_line() {
    Line l;
    l[pos_f50_2030_aardpersoon] = CellValue::integer(2);
    l[pos_f2013_naam] = CellValue::text("NV Voorbeeld");
    l[pos_f2015_adres] = CellValue::text("Markt 3");
    l[pos_f2017_gemeente] = CellValue::text("Brugge");
    l[pos_f2018_landwoonplaats] = CellValue::integer(150);
    l[pos_f2114_voornamen] = CellValue::text("None");
    l[pos_f2105_birthplace] = CellValue::text("None");
    return l;
}

// Walks all slots, also those expected to be empty. EXPECT_EQ lets the loop go on after a
// mismatch, so one run reports each wrong slot by its number.
void expect_slots(const Lijn& lijn, const std::array<CellValue, print_row_slots>& expected) {
    for (int slot = 0; slot < print_row_slots; ++slot) {
        EXPECT_EQ(describe(lijn[slot]), describe(expected[slot])) << "slot " << slot;
    }
}

TEST(InitLijn, EverySlotEmpty) {
    for (const CellValue& slot : init_lijn()) EXPECT_TRUE(slot.is_empty());
}

TEST(FillLijn, EverySlotFromItsSourceKeepingKinds) {
    Lijn lijn = init_lijn();
    fill_lijn(lijn, declarant(), 3, full_line());

    const Line line = full_line();
    // A default CellValue is empty, so an index not assigned below demands an empty slot rather
    // than being skipped.
    std::array<CellValue, print_row_slots> expected;
    expected[0] = CellValue::text("Firma & Co");
    expected[1] = CellValue::text("Kerkstraat 1");
    expected[2] = CellValue::integer(9000);
    expected[3] = CellValue::text("Gent");
    expected[4] = CellValue::text("0123456789");
    expected[5] = CellValue::integer(17);  // C25, not the sequence number
    expected[6] = CellValue::integer(3);
    // The integer 1234567890 has ten digits; one zero in front brings it to eleven, and the slot
    // becomes text because an integer could not keep that zero.
    expected[7] = CellValue::text("01234567890");
    expected[8] = CellValue::text("0987654321");
    expected[9] = CellValue::integer(1);
    expected[10] = CellValue::text("42");    // value text of D
    expected[11] = CellValue::text("Jan");
    expected[12] = CellValue::text("12.5");  // value text of F
    expected[13] = CellValue::integer(1000);
    expected[14] = CellValue::text("Brussel");
    expected[15] = CellValue::integer(150);
    expected[16] = CellValue::text("NL-1234");
    // The date {1980, 3, 5, 14, 30, 0} becomes text, day first and with day and month padded to
    // two digits.
    expected[17] = CellValue::text("05-03-1980");  // the time of day is dropped
    expected[18] = CellValue::text("Leuven");
    expected[19] = CellValue::text("FR123");
    // Amounts as entered, not in cents.
    expected[20] = CellValue::real(12.5);
    expected[21] = CellValue::integer(1500);
    expected[22] = CellValue::real(1500.0);
    expected[23] = CellValue::text("wagen");
    expected[24] = CellValue::integer(0);
    expected[25] = CellValue::real(0.1);
    expected[26] = CellValue::integer(3);  // T
    expected[27] = CellValue::integer(4);  // U
    expected[28] = CellValue::integer(5);  // V
    expected[29] = CellValue::integer(0);
    expected[30] = CellValue::text("opmerking");
    // 31 (line total), 32 and 33 stay empty.
    expect_slots(lijn, expected);
}

TEST(FillLijn, EmptyFieldsLeaveEmptySlotsWhateverTheLineBeforeHeld) {
    Lijn lijn = init_lijn();
    fill_lijn(lijn, declarant(), 1, full_line());
    // The second call gets the row as the first one left it. Slot 8, for example, still holds
    // "0987654321" and must be emptied, as sparse_line has no value for it.
    fill_lijn(lijn, declarant(), 2, sparse_line());

    std::array<CellValue, print_row_slots> expected;
    expected[0] = CellValue::text("Firma & Co");
    expected[1] = CellValue::text("Kerkstraat 1");
    expected[2] = CellValue::integer(9000);
    expected[3] = CellValue::text("Gent");
    expected[4] = CellValue::text("0123456789");
    expected[5] = CellValue::integer(17);
    expected[6] = CellValue::integer(2);
    expected[9] = CellValue::integer(2);
    expected[10] = CellValue::text("NV Voorbeeld");
    expected[12] = CellValue::text("Markt 3");
    expected[14] = CellValue::text("Brugge");
    expected[15] = CellValue::integer(150);
    // Slots 7, 8, 11 ("None"), 13, 16 to 30 (18 held "None") and 31 to 33 are empty.
    expect_slots(lijn, expected);
}

TEST(FillLijn, DeclarantAndDivisionOnEveryRowWhileTheSequenceNumberCounts) {
    GeneralData general = declarant();
    general.a1007_division = CellValue::integer(4321);
    Lijn lijn = init_lijn();
    for (std::int64_t volgnr = 1; volgnr <= 3; ++volgnr) {
        fill_lijn(lijn, general, volgnr, volgnr % 2 == 0 ? sparse_line() : full_line());
        // Despite its name this slot takes the division, here 4321; the counter goes to
        // pos_lijn_lijn_volgnr.
        EXPECT_EQ(describe(lijn[pos_lijn_f2009_volgnummer]), "integer:4321") << "line " << volgnr;
        EXPECT_EQ(describe(lijn[pos_lijn_lijn_volgnr]), "integer:" + std::to_string(volgnr));
        EXPECT_EQ(describe(lijn[pos_lijn_v0014_naam]), "text:Firma & Co");
    }
}

// Padding works on the digits as text: "00012345" has eight characters and gets three more zeros.
// An empty value or "None" must give an empty slot, not eleven zeros.
TEST(FillLijn, NationalNumberPaddedOnlyWhenFilled) {
    const struct {
        CellValue value;
        std::string slot;
    } cases[] = {
        {CellValue::integer(1234567890), "text:01234567890"},
        {CellValue::text("12345678901"), "text:12345678901"},
        {CellValue::text("00012345"), "text:00000012345"},
        {CellValue(), "empty:None"},
        {CellValue::text("None"), "empty:None"},
    };
    for (const auto& c : cases) {
        Line line = sparse_line();
        // sparse_line leaves this column unset, so the value of the case is the only source for
        // the slot.
        line[pos_f2011_nationaalnr] = c.value;
        Lijn lijn = init_lijn();
        fill_lijn(lijn, declarant(), 1, line);
        EXPECT_EQ(describe(lijn[pos_lijn_f2011_nationaalnr]), c.slot) << describe(c.value);
    }
}

TEST(FillLijn, BirthDateThatIsNoDateIsAProgrammingError) {
    // Validation lets only a date-time through in column K.
    Line line = sparse_line();
    // The kind decides, not the look of the text: a readable date held as text is refused with
    // std::logic_error instead of being parsed or copied.
    line[pos_f2012_geboortedatum] = CellValue::text("05/03/1980");
    Lijn lijn = init_lijn();
    EXPECT_THROW(fill_lijn(lijn, declarant(), 1, line), std::logic_error);
}

}  // namespace
}  // namespace fiche
