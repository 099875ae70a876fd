/*
 * Runs the checks that compare several cells of one row, and compares the complete list of report
 * lines they write. A table case starts from a row with the identification cells filled, overrides
 * a few cells and goes through check_line with the checks of an income year, while a fresh
 * ReportFixture collects the output. The expected lines are put together from shared text
 * constants and the value as the report shows it. One table runs on the 2023 checks, a second
 * varies the year, and the last test reads its rows from a saved workbook instead of building them
 * in memory.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/raw_xlsx.h"
#include "tests/validation/report_fixture.h"
#include "validation/line_checks.h"
#include "form/input_workbook.h"

namespace fiche {
namespace {

using test::ReportFixture;
using Lines = std::vector<std::string>;

// The expected texts below spell this number out as the first half of their coordinates, as in
// (7,18), so a change here has to be made there too.
constexpr std::int64_t row = 7;
// Fits a 64-bit integer as an amount but not once it is multiplied by 100 to give cents, which is
// what the case with a too large part needs.
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// These three shorthands keep the kind of the cell visible in a case, because the checks tell
// kinds apart: integer 2 and real 2.0 both mark a legal person, text "2" does not, and a paid text
// "0" is not a paid zero.
CellValue text(std::string t) { return CellValue::text(std::move(t)); }
CellValue integer(std::int64_t v) { return CellValue::integer(v); }
CellValue real(double v) { return CellValue::real(v); }

using Cells = std::vector<std::pair<int, CellValue>>;

// Name, address, post code, municipality and country filled, so that only
// the cells of a case decide which checks speak.
Line identified_line(const Cells& cells) {
    // Cells not set here stay empty, among them the national number, the KBO number and the
    // amounts. With the national number empty the identification check does run, and the five
    // values below keep it from adding a line of its own to a case about another check.
    Line l;
    l[pos_f2013_naam] = text("Peeters");
    l[pos_f2015_adres] = text("Kerkstraat 1");
    l[pos_f2016_postcodebelgisch] = integer(1000);
    l[pos_f2017_gemeente] = text("Brussel");
    l[pos_f2018_landwoonplaats] = integer(150);
    // Applied after the defaults, so a case can also take one away: pairing the position of the
    // Belgian post code with an empty CellValue clears the 1000 set above. If a position is given
    // twice, the last value wins.
    for (const auto& [pos, value] : cells) l[static_cast<std::size_t>(pos)] = value;
    return l;
}

// Shared start of the legal person messages. It names three cells whichever of them is at fault;
// the text that a case appends tells which one. The second number of a coordinate is the column
// counted from 0, so the national number stands in column 0.
const std::string legal_person_cells =
    "Blad Fische28150: cel aardpersoon: (7,2) cel f2011_nationaalnr (7,0) cel f50_2110_kbonbr (7,1) -> Foutboodschap ";
// Follows directly after the value of the total, hence the leading space. The comparison is
// literal, so the double space after "van" belongs to the expected text.
const std::string not_the_sum =
    " is niet de som van  f50_2060_commissies, f50_2061_erelonenofvacatie, f50_2062_voordelenaardbedrag, "
    "f50_2063_kosten";
// Shared by both tests on the total, the sum of the parts and the sport amounts; the case adds the
// value and then one of the two tails. Column 18 counted from 0 is column S of the sheet.
const std::string totaal_cell = "Blad Fische28150: cel f50_2064_totaal: (7,18) -> Foutboodschap f50_2064_totaal: ";
const std::string below_sport_sum =
    " moet groter dan of gelijk zijn aan de som van f50_2066_sportremuneration en f50_2067_managerremuneration";
// Written in full because the value shown can only be None: the check speaks just when the
// national number is empty. The line lists the whole set of required fields, not the one that is
// missing, so a row without a post code and an entirely empty row give the same text.
const std::string identificatie_line =
    "Blad Fische28150: cel f2011_nationaalnr: (7,0) -> Foutboodschap f2011_nationaalnr: None is leeg, dan moeten al "
    "deze velden ingvuld zijn: 2013_naam, f2015_adres, f2016_postcodebelgisch, f2017_gemeente , "
    "f2018_landwoonplaats ";
const std::string voornamen_line =
    "Blad Fische28150: cel f2114_voornamen: (7,4) -> Foutboodschap f2114_voornamen: None is verplicht indien "
    "natuurlijke persoon en geen f50_2110_kbonbr ";
// The coordinate points at the paid amount in column 21, but the value that a case appends is that
// of the nihil cell, in column 22. That is why a boolean nihil is expected to show up as True
// here.
const std::string nihil_cell = "Blad Fische28150: cel f50_2065_werkelijkbetaaldb: (7,21) -> Foutboodschap f50_2031_nihil: ";
const std::string nihil_tail = " nihil kan enkel 1 zijn als f50_2065_werkelijkbetaaldb gelijk is aan 0 ";

const CellValue national = text("80030512345");
// The largest whole amount whose cents (9223372036854775800) fit the declaration.
const CellValue largest_amount = integer(92233720368547758);

struct CheckCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and has
    // to be unique within its suite; GoogleTest refuses other names when it registers the tests.
    const char* name;
    Line line;
    // The report lines in the order they are written; an empty list means that the row passes.
    Lines expected;

    // Lets a failing test print the name of the case instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }
};

std::string case_name(const ::testing::TestParamInfo<CheckCase>& param_info) { return param_info.param.name; }

class LineChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LineChecks, WriteExactlyTheExpectedLines) {
    ReportFixture fx;
    check_line(row, GetParam().line, form_year(2023).line_checks, fx.failures);
    // Compares number, order and exact text of the lines, so a check that speaks when it should be
    // silent fails the case just as a missing line does.
    EXPECT_EQ(fx.lines(), GetParam().expected);
    // The flag has to follow the report in both directions: raised as soon as one line is
    // expected, left down for a row that passes.
    EXPECT_EQ(fx.failures.fout(), !GetParam().expected.empty());
}

// The check applies when f50_2030_aardpersoon is numerically 2. A filled KBO cell is reported
// first and alone, even if the national number is empty as well. Otherwise the national number
// cell must hold a value whose written form has ten characters. The integer 12345678901 has
// eleven; the real 123456789 has nine digits but is written as 123456789.0, which also makes
// eleven, so both fail. The text 0123456789 has ten and passes. Some messages end in a space and
// others do not, and the comparison is sensitive to that.
INSTANTIATE_TEST_SUITE_P(
    Check2110, LineChecks,
    ::testing::Values(
        CheckCase{"kbo_filled_and_national_empty_names_kbo_only",
                  identified_line({{pos_f50_2030_aardpersoon, integer(2)}, {pos_f50_2110_kbonbr, text("0123456789")}}),
                  {legal_person_cells + "f50_2110_kbonbr: 0123456789 moet leeg zijn indien rechtspersoon "}},
        CheckCase{"both_empty",
                  identified_line({{pos_f50_2030_aardpersoon, integer(2)}}),
                  {legal_person_cells + "f2011_nationaalnr: None moet ingevuld zijn "}},
        CheckCase{"eleven_digit_integer",
                  identified_line({{pos_f50_2030_aardpersoon, integer(2)}, {pos_f2011_nationaalnr, integer(12345678901)}}),
                  {legal_person_cells + "f2011_nationaalnr: 12345678901 moet een KBO nr zijn voor een rechtspersoon"}},
        CheckCase{"real_counts_its_point_zero",
                  identified_line({{pos_f50_2030_aardpersoon, integer(2)}, {pos_f2011_nationaalnr, real(123456789)}}),
                  {legal_person_cells + "f2011_nationaalnr: 123456789.0 moet een KBO nr zijn voor een rechtspersoon"}},
        CheckCase{"ten_character_text_passes",
                  identified_line({{pos_f50_2030_aardpersoon, integer(2)}, {pos_f2011_nationaalnr, text("0123456789")}}),
                  {}},
        CheckCase{"real_two_counts_as_two",
                  identified_line({{pos_f50_2030_aardpersoon, real(2.0)}, {pos_f50_2110_kbonbr, integer(5)}}),
                  {legal_person_cells + "f50_2110_kbonbr: 5 moet leeg zijn indien rechtspersoon "}},
        CheckCase{"text_two_is_not_two",
                  identified_line({{pos_f50_2030_aardpersoon, text("2")}, {pos_f50_2110_kbonbr, integer(5)},
                                   {pos_f2011_nationaalnr, national}}),
                  {}}),
    case_name);

// An empty total skips the check. Otherwise amounts become whole cents, halves going to the even
// cent, and empty ones count as 0. Parts 0.1 and 0.2 give 10 + 20 = 30 cents and match 0.3, but
// 0.125 twice gives 12 + 12 = 24 against 25 for 0.25. A part that is no number silences the check,
// while a text total always mismatches. Only a matching total is held against the sport amounts,
// which may equal it but not exceed it. The integer 9007199254740993 has no exact double, so
// adding in floating point would hide a difference of one unit.
INSTANTIATE_TEST_SUITE_P(
    CheckTotaal, LineChecks,
    ::testing::Values(
        CheckCase{"empty_total_ignores_everything",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2066_sportremuneration, integer(500)},
                                   {pos_f50_2060_commissies, integer(7)}}),
                  {}},
        CheckCase{"empty_parts_sum_to_zero",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2064_totaal, integer(100)}}),
                  {totaal_cell + "100" + not_the_sum}},
        CheckCase{"integer_and_real_of_same_value_agree",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(60)},
                                   {pos_f50_2063_kosten, real(40.0)}, {pos_f50_2064_totaal, integer(100)}}),
                  {}},
        // The amounts are compared in the cents the declaration writes, the sums exact.
        CheckCase{"parts_0_1_and_0_2_make_a_total_of_0_3",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.1)},
                                   {pos_f50_2061_erelonenofvacatie, real(0.2)}, {pos_f50_2064_totaal, real(0.3)}}),
                  {}},
        CheckCase{"order_of_the_parts_does_not_matter",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.1)},
                                   {pos_f50_2061_erelonenofvacatie, real(0.2)},
                                   {pos_f50_2062_voordelenaardbedrag, real(0.3)}, {pos_f50_2064_totaal, real(0.6)}}),
                  {}},
        CheckCase{"a_total_one_bit_above_0_6_is_still_60_cents",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.3)},
                                   {pos_f50_2061_erelonenofvacatie, real(0.2)},
                                   {pos_f50_2062_voordelenaardbedrag, real(0.1)},
                                   {pos_f50_2064_totaal, real(0.6000000000000001)}}),
                  {}},
        CheckCase{"parts_rounded_to_even_cents_no_longer_add_up",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.125)},
                                   {pos_f50_2063_kosten, real(0.125)}, {pos_f50_2064_totaal, real(0.25)}}),
                  {totaal_cell + "0.25" + not_the_sum}},
        CheckCase{"a_cent_apart_fails",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(10.01)},
                                   {pos_f50_2064_totaal, real(10.02)}}),
                  {totaal_cell + "10.02" + not_the_sum}},
        CheckCase{"integer_and_double_one_unit_apart_are_100_cents_apart",
                  identified_line({{pos_f2011_nationaalnr, national},
                                   {pos_f50_2060_commissies, integer(9007199254740993)},
                                   {pos_f50_2064_totaal, real(9007199254740992.0)}}),
                  {totaal_cell + "9007199254740992.0" + not_the_sum}},
        CheckCase{"a_real_among_the_parts_does_not_round_the_integers",
                  identified_line({{pos_f2011_nationaalnr, national},
                                   {pos_f50_2060_commissies, integer(9007199254740993)},
                                   {pos_f50_2061_erelonenofvacatie, real(0.0)},
                                   {pos_f50_2064_totaal, integer(9007199254740992)}}),
                  {totaal_cell + "9007199254740992" + not_the_sum}},
        CheckCase{"large_integer_parts_add_exactly",
                  identified_line({{pos_f2011_nationaalnr, national},
                                   {pos_f50_2060_commissies, integer(9007199254740993)},
                                   {pos_f50_2061_erelonenofvacatie, real(0.0)},
                                   {pos_f50_2064_totaal, integer(9007199254740993)}}),
                  {}},
        // 2 x 9223372036854775800 cents lies beyond 64 bits; wrapped around it would be -16 cents.
        CheckCase{"sum_of_cents_beyond_64_bits_stays_exact",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, largest_amount},
                                   {pos_f50_2061_erelonenofvacatie, largest_amount},
                                   {pos_f50_2064_totaal, real(-0.16)}}),
                  {totaal_cell + "-0.16" + not_the_sum}},
        CheckCase{"intermediate_sum_beyond_64_bits_comes_back_exactly",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, largest_amount},
                                   {pos_f50_2061_erelonenofvacatie, largest_amount},
                                   {pos_f50_2062_voordelenaardbedrag, integer(-92233720368547758)},
                                   {pos_f50_2063_kosten, integer(-92233720368547758)}, {pos_f50_2064_totaal, integer(0)}}),
                  {}},
        // Such amounts have no cents in the declaration; their own schema reports them.
        CheckCase{"part_too_large_for_the_declaration_writes_nothing",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(int64_max)},
                                   {pos_f50_2064_totaal, integer(1)}}),
                  {}},
        CheckCase{"total_too_large_for_the_declaration_writes_nothing",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(1)},
                                   {pos_f50_2064_totaal, real(1e300)}}),
                  {}},
        CheckCase{"boolean_counts_as_one",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, CellValue::boolean(true)},
                                   {pos_f50_2064_totaal, integer(1)}}),
                  {}},
        CheckCase{"sport_sum_equal_to_total_passes",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(100)},
                                   {pos_f50_2064_totaal, integer(100)}, {pos_f50_2066_sportremuneration, integer(60)},
                                   {pos_f50_2067_managerremuneration, real(40.0)}}),
                  {}},
        CheckCase{"sport_sum_above_total_fails",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(100)},
                                   {pos_f50_2064_totaal, integer(100)}, {pos_f50_2067_managerremuneration, integer(101)}}),
                  {totaal_cell + "100" + below_sport_sum}},
        CheckCase{"sport_sum_above_a_real_total_by_a_fraction",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(99.5)},
                                   {pos_f50_2064_totaal, real(99.5)}, {pos_f50_2066_sportremuneration, integer(100)}}),
                  {totaal_cell + "99.5" + below_sport_sum}},
        CheckCase{"sport_sum_compared_in_cents",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.3)},
                                   {pos_f50_2064_totaal, real(0.3)}, {pos_f50_2066_sportremuneration, real(0.1)},
                                   {pos_f50_2067_managerremuneration, real(0.2)}}),
                  {}},
        // 12 + 12 cents against 24 cents (24.5 rounded to even).
        CheckCase{"sport_amounts_rounded_like_the_declaration",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, real(0.245)},
                                   {pos_f50_2064_totaal, real(0.245)}, {pos_f50_2066_sportremuneration, real(0.125)},
                                   {pos_f50_2067_managerremuneration, real(0.125)}}),
                  {}},
        CheckCase{"sport_sum_beyond_64_bits_stays_above_the_total",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(1)},
                                   {pos_f50_2064_totaal, integer(1)}, {pos_f50_2066_sportremuneration, largest_amount},
                                   {pos_f50_2067_managerremuneration, largest_amount}}),
                  {totaal_cell + "1" + below_sport_sum}},
        CheckCase{"failed_sum_hides_the_sport_test",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2064_totaal, integer(100)},
                                   {pos_f50_2066_sportremuneration, integer(1000)}}),
                  {totaal_cell + "100" + not_the_sum}},
        CheckCase{"text_among_the_parts_writes_nothing",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2061_erelonenofvacatie, text("abc")},
                                   {pos_f50_2064_totaal, integer(100)}}),
                  {}},
        CheckCase{"date_among_the_sport_amounts_writes_nothing",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2060_commissies, integer(5)},
                                   {pos_f50_2064_totaal, integer(5)},
                                   {pos_f50_2066_sportremuneration, CellValue::date_time(DateTime{2023, 1, 1})}}),
                  {}},
        CheckCase{"text_total_differs_from_every_sum",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2064_totaal, text("0")}}),
                  {totaal_cell + "0" + not_the_sum}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    IdentificatieVoornamen2031, LineChecks,
    ::testing::Values(
        CheckCase{"no_national_number_and_no_post_code",
                  identified_line({{pos_f2016_postcodebelgisch, CellValue()}}),
                  {identificatie_line}},
        CheckCase{"national_number_filled_needs_nothing_else",
                  Line{{national}},
                  {}},
        CheckCase{"empty_row_gets_only_the_identification_line", Line{}, {identificatie_line}},
        CheckCase{"natural_person_with_national_number_needs_no_first_names",
                  identified_line({{pos_f50_2030_aardpersoon, integer(1)}, {pos_f2011_nationaalnr, national}}),
                  {}},
        CheckCase{"natural_person_without_any_number_needs_first_names",
                  identified_line({{pos_f50_2030_aardpersoon, integer(1)}}),
                  {voornamen_line}},
        CheckCase{"natural_person_with_kbo_number_needs_no_first_names",
                  identified_line({{pos_f50_2030_aardpersoon, integer(1)}, {pos_f50_2110_kbonbr, text("0123456789")}}),
                  {}},
        CheckCase{"nihil_with_empty_paid_amount",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, integer(1)}}),
                  {nihil_cell + "1" + nihil_tail}},
        CheckCase{"nihil_with_paid_zero",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, integer(1)},
                                   {pos_f50_2065_werkelijkbetaaldb, integer(0)}}),
                  {}},
        CheckCase{"nihil_with_paid_real_zero",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, integer(1)},
                                   {pos_f50_2065_werkelijkbetaaldb, real(0.0)}}),
                  {}},
        CheckCase{"nihil_with_paid_text_zero",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, integer(1)},
                                   {pos_f50_2065_werkelijkbetaaldb, text("0")}}),
                  {nihil_cell + "1" + nihil_tail}},
        CheckCase{"nihil_true_counts_as_one",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, CellValue::boolean(true)},
                                   {pos_f50_2065_werkelijkbetaaldb, integer(3)}}),
                  {nihil_cell + "True" + nihil_tail}},
        CheckCase{"nihil_zero_allows_any_paid_amount",
                  identified_line({{pos_f2011_nationaalnr, national}, {pos_f50_2031_nihil, integer(0)},
                                   {pos_f50_2065_werkelijkbetaaldb, integer(3)}}),
                  {}},
        CheckCase{"four_checks_in_their_order",
                  Line{{CellValue(), text("0123456789"), integer(2), CellValue(), CellValue(), CellValue(),
                        CellValue(), CellValue(), CellValue(), CellValue(), CellValue(), CellValue(), CellValue(),
                        CellValue(), CellValue(), CellValue(), CellValue(), CellValue(), integer(5), CellValue(),
                        CellValue(), CellValue(), integer(1), CellValue()}},
                  {legal_person_cells + "f50_2110_kbonbr: 0123456789 moet leeg zijn indien rechtspersoon ",
                   totaal_cell + "5" + not_the_sum, identificatie_line, nihil_cell + "1" + nihil_tail}}),
    case_name);

// Amounts as a spreadsheet program saves them (15 significant digits, the
// typed 0,3 stored as 0.3), read back from the workbook and checked there.
// Without national number, a beneficiary abroad gives the foreign post code
// (J) from 2024 on; 2023 asks everyone for the Belgian one (G).
struct IdentificationCase {
    const char* name;
    // Selects the set of checks through form_year, so the same row can pass in one year and fail
    // in another.
    int income_year;
    Line line;
    Lines expected;

    friend std::ostream& operator<<(std::ostream& os, const IdentificationCase& c) { return os << c.name; }
};

// Builds a row without national number in which just the two post codes and the country vary.
// Passing {} for a post code leaves that cell empty. The default country 111 is treated as abroad,
// whereas the cases use 150 and 0 for Belgium.
Line abroad_without_national_number(std::optional<CellValue> belgian, std::optional<CellValue> foreign,
                                    CellValue country = integer(111)) {
    Line l = identified_line({{pos_f2018_landwoonplaats, std::move(country)}});
    // Assigned even when no Belgian code is given, since identified_line has already put 1000
    // here. Left in place, that value would satisfy the 2023 check and a case meant to have only
    // the foreign code would test nothing.
    l[pos_f2016_postcodebelgisch] = belgian.value_or(CellValue());
    l[pos_f2112_buitenlandspostnummer] = foreign.value_or(CellValue());
    return l;
}

// Same text as identificatie_line except for the third field, where the foreign post code takes
// the place of the Belgian one. The two constants thus show which code the check asked for.
const std::string identificatie_abroad_line =
    "Blad Fische28150: cel f2011_nationaalnr: (7,0) -> Foutboodschap f2011_nationaalnr: None is leeg, dan moeten al "
    "deze velden ingvuld zijn: 2013_naam, f2015_adres, f2112_buitenlandspostnummer, f2017_gemeente , "
    "f2018_landwoonplaats ";

class IdentificationPerYear : public ::testing::TestWithParam<IdentificationCase> {};

TEST_P(IdentificationPerYear, AsksForThePostCodeOfTheYearsForm) {
    ReportFixture fx;
    check_line(row, GetParam().line, form_year(GetParam().income_year).line_checks, fx.failures);
    EXPECT_EQ(fx.lines(), GetParam().expected);
}

// The same row, abroad with only the foreign code, fails in 2023 and passes in 2024 and 2025. From
// 2024 on the country decides which code is required, and the other one does not make up for it:
// abroad with only the Belgian code fails, and so does country 150 with only the foreign code.
// Country 0 with the Belgian code passes in 2025, so 0 has to be recognised as Belgium next to
// 150.
INSTANTIATE_TEST_SUITE_P(
    Years, IdentificationPerYear,
    ::testing::Values(
        IdentificationCase{"abroad_with_J_only_2023", 2023, abroad_without_national_number({}, text("NL-1011")),
                           {identificatie_line}},
        IdentificationCase{"abroad_with_J_only_2024", 2024, abroad_without_national_number({}, text("NL-1011")), {}},
        IdentificationCase{"abroad_with_J_only_2025", 2025, abroad_without_national_number({}, text("NL-1011")), {}},
        IdentificationCase{"abroad_with_G_only_2024", 2024, abroad_without_national_number(integer(1000), {}),
                           {identificatie_abroad_line}},
        IdentificationCase{"belgium_150_with_J_only_2024", 2024,
                           abroad_without_national_number({}, text("NL-1011"), integer(150)), {identificatie_line}},
        IdentificationCase{"belgium_0_with_G_only_2025", 2025,
                           abroad_without_national_number(integer(1000), {}, integer(0)), {}}),
    [](const ::testing::TestParamInfo<IdentificationCase>& param_info) { return std::string(param_info.param.name); });

// Repeats two cases of the table with values that went through a file, to show that reading the
// stored decimals leads to the same cents. Row 5 has 10 + 20 = 30 cents against 30 and stays
// silent. Row 6 has 12 + 12 = 24 against 25, so exactly one line is expected.
TEST(CheckTotaalOnSavedAmounts, JudgesTheCentsTheDeclarationWrites) {
    test::TempFolder folder;
    test::RawWorkbook raw;
    // Columns N, O and S are positions 13, 14 and 18: the first two parts and the total. The
    // national number in A is stored as a string and the amounts as plain numbers, so both rows
    // need no other identification cells.
    raw.line_sheet_data =
        R"(<row r="5"><c r="A5" t="inlineStr"><is><t>80030512345</t></is></c>)"
        R"(<c r="N5"><v>0.1</v></c><c r="O5"><v>0.2</v></c><c r="S5"><v>0.3</v></c></row>)"
        R"(<row r="6"><c r="A6" t="inlineStr"><is><t>80030512345</t></is></c>)"
        R"(<c r="N6"><v>0.125</v></c><c r="O6"><v>0.125</v></c><c r="S6"><v>0.25</v></c></row>)";
    test::write_raw_xlsx(folder / "bedragen.xlsx", raw);
    const InputWorkbook workbook = InputWorkbook::open(folder / "bedragen.xlsx");

    ReportFixture fx;
    // The row number handed over by the workbook is the one from the sheet, which is why the
    // expected coordinate reads (6,18) and not the position of the row within the data. Both rows
    // write to the same report, so an unexpected line for row 5 would show up too.
    workbook.for_each_line([&](std::int64_t rijnr, const Line& line) { check_line(rijnr, line, form_year(2023).line_checks, fx.failures); });
    EXPECT_EQ(fx.lines(), Lines{"Blad Fische28150: cel f50_2064_totaal: (6,18) -> Foutboodschap f50_2064_totaal: 0.25" +
                                not_the_sum});
}

}  // namespace
}  // namespace fiche
