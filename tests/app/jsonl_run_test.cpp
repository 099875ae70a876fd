// The run for a year with the JSON Lines declaration: a realistic workbook
// through the whole run, its output checked line by line by an independent
// validator (python3-jsonschema), and the failures that stop it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/conversion_run.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// Columns count from 0 for A, so Y is 24. A line that leaves these three empty is one of the old
// layout.
constexpr int pos_key = 24;         // Y
constexpr int pos_profession = 25;  // Z
constexpr int pos_correction = 26;  // AA

// Without the new cells the contact's language and names stay empty, as in a workbook of the old
// layout; the run then falls back on Dutch.
GeneralData general_2026(bool with_new_cells = true) {
    GeneralData g = test::valid_general_data();
    g.v0002_inkomstenjaar = CellValue::integer(2026);
    if (with_new_cells) {
        g.contact_taal = CellValue::text("fr");
        g.contact_voornaam = CellValue::text("Jan");
        g.contact_familienaam = CellValue::text("Peeters");
    }
    return g;
}

// The check digits fit: 9876543 leaves 3 modulo 97, and 97 - 3 = 94. The amount 0.30 is one a
// double cannot hold exactly, which puts the rounding to cents to the test.
Line legal_person() {
    Line line;
    line[pos_f2011_nationaalnr] = CellValue::text("0987654394");  // a legal person's enterprise number goes in A
    line[pos_f50_2030_aardpersoon] = CellValue::integer(2);
    line[pos_f2013_naam] = CellValue::text("Adviesbureau Noord NV");
    line[pos_f2015_adres] = CellValue::text("Meir 5");
    line[pos_f2016_postcodebelgisch] = CellValue::integer(2000);
    line[pos_f2017_gemeente] = CellValue::text("Antwerpen");
    line[pos_f2018_landwoonplaats] = CellValue::integer(0);
    line[pos_f50_2060_commissies] = CellValue::real(0.3);
    line[pos_f50_2064_totaal] = CellValue::real(0.3);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(0.3);
    return line;
}

// A resident of France without national number: fiscal identification and
// the foreign post code, no Belgian one.
Line foreigner() {
    // The national number is left empty. The country then calls for the foreign post code, and a
    // later test takes that code away to see it asked for.
    Line line;
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2013_naam] = CellValue::text("Dupont");
    line[pos_f2114_voornamen] = CellValue::text("Claire");
    line[pos_f2015_adres] = CellValue::text("Rue de la Paix 3");
    line[pos_f2017_gemeente] = CellValue::text("Lille");
    line[pos_f2018_landwoonplaats] = CellValue::integer(111);
    line[pos_f2112_buitenlandspostnummer] = CellValue::text("59000");
    line[pos_f2012_geboortedatum] = CellValue::date_time(DateTime{1979, 3, 14});
    line[pos_f2105_birthplace] = CellValue::text("Lille");
    line[pos_f50_2109_fiscaalidentificat] = CellValue::text("FR123456789");
    line[pos_f50_2061_erelonenofvacatie] = CellValue::real(1234.56);
    line[pos_f50_2064_totaal] = CellValue::real(1234.56);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::real(1234.56);
    return line;
}

// The flag goes together with zero amounts, fee, total and paid alike. The number and name differ
// from the valid person's, so this line adds a beneficiary of its own.
Line nihil_line() {
    Line line = test::valid_natural_person_line();
    line[pos_f2011_nationaalnr] = CellValue::text("90022800193");
    line[pos_f2013_naam] = CellValue::text("Maes");
    line[pos_f50_2061_erelonenofvacatie] = CellValue::integer(0);
    line[pos_f50_2064_totaal] = CellValue::integer(0);
    line[pos_f50_2065_werkelijkbetaaldb] = CellValue::integer(0);
    line[pos_f50_2031_nihil] = CellValue::integer(1);
    return line;
}

// Same person as the plain valid line, so the file must not describe the beneficiary a second
// time, while the fiche carries the key given here.
Line with_own_key_and_profession() {
    Line line = test::valid_natural_person_line();
    line[pos_key] = CellValue::text("eigen-sleutel-7");
    line[pos_profession] = CellValue::text("architect");
    line[pos_correction] = CellValue::integer(1);
    return line;
}

// Parsing throws on a line that is not JSON, an empty one included, which fails the test. The
// newline that ends the last line does not count as a further line.
std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Gives a test its own folder with the print template and gathers the dialogs of its runs. A test
// first calls workbook() and passes the path it returns to run(); the failure cases build on the
// same fixture.
class JsonlRunTest : public ::testing::Test {
protected:
    void SetUp() override { test::write_minimal_print_template(folder / gen_print_template_name); }

    // The file name is fixed, so the outputs are fiches.jsonl and fiches_GEN_PRINT.xlsx, and a
    // second call overwrites the first workbook.
    std::string workbook(const std::vector<Line>& lines, const GeneralData& general) {
        const fs::path path = folder / "fiches.xlsx";
        test::write_input_workbook(path, general, lines);
        return path.string();
    }

    ExitStatus run(const std::string& filename, int income_year = 2026, bool check_only = false) {
        ConversionRequest request;
        request.filename = filename;
        request.check_only = check_only;
        request.income_year = income_year;
        // The fixed clock makes a second run comparable with the first, down to the byte.
        request.now = DateTime{2027, 2, 7, 9, 30, 0, 0};
        return run_conversion(request, dialogs, DebugLog());
    }

    // The independent validator's findings for `file`; empty when every line fits.
    std::string validator_findings(const fs::path& file) {
        const fs::path out = folder / "validator.txt";
        // Standard error joins standard output, so a Python traceback ends up in the findings as
        // well.
        const std::string command = "python3 '" + std::string(FICHE_SOURCE_DIR) + "/tests/jsonl/validate_jsonl.py' '" +
                                    FICHE_SOURCE_DIR + "/declaration/jsonl/schemas' '" + file.string() + "' >'" +
                                    out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string findings = test::read_file(out);
        fs::remove(out);
        // A failing status is put in front of the findings, so the result cannot be empty even
        // when nothing was printed, for instance without python3. The number is the raw wait
        // status: on Linux an exit code of 1 reads as 256.
        return status == 0 ? findings : "status " + std::to_string(status) + ": " + findings;
    }

    // Looks for plain text anywhere in the report, so a piece has to be long enough to point at
    // one finding.
    bool report_has(const std::string& piece) {
        return test::read_file(folder / error_report_name).find(piece) != std::string::npos;
    }

    test::TempFolder folder;
    test::RecordingDialogs dialogs;
};

TEST_F(JsonlRunTest, RealisticWorkbookGivesAValidStableFileInPlaceOfTheXml) {
    GeneralData general = general_2026();
    // A key from an earlier declaration that is to be withdrawn. It gives the one deletion object,
    // which must come last in the file.
    general.verwijderingen = {{2, CellValue::text("sleutel-van-vorig-jaar")}};
    // The legal person comes twice with the same content. Both lines get derived keys, and those
    // must differ or the check for repeated keys below fails.
    const std::vector<Line> lines = {test::valid_natural_person_line(), legal_person(), foreigner(), nihil_line(),
                                     with_own_key_and_profession(), legal_person()};
    const std::string input = workbook(lines, general);

    ASSERT_EQ(run(input), ExitStatus::Converted) << (fs::exists(folder / error_report_name)
                                                         ? test::read_file(folder / error_report_name)
                                                         : std::string());
    const fs::path jsonl = folder / "fiches.jsonl";
    ASSERT_TRUE(fs::is_regular_file(jsonl));
    EXPECT_FALSE(fs::exists(folder / "fiches.xml"));
    EXPECT_TRUE(fs::is_regular_file(folder / "fiches_GEN_PRINT.xlsx"));
    EXPECT_EQ(validator_findings(jsonl), "");
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().kind, "final");
    EXPECT_EQ(dialogs.boxes.back().text,
              jsonl.string() + "\n\n" + (folder / "fiches_GEN_PRINT.xlsx").string() + "\n\nInkomstenjaar 2026.");

    const std::string text = test::read_file(jsonl);
    const std::vector<nlohmann::json> objects = json_lines(text);
    // contact, declaring party, 4 distinct beneficiaries (the line with its own
    // key is the first line's person again), 6 fiches, 1 deletion
    ASSERT_EQ(objects.size(), 13u);
    // Filled while walking through the file in order. A fiche's references are looked up before
    // its own key goes in, so they must point at objects that stand earlier.
    std::set<std::string> keys_so_far;
    std::int64_t total_cents = 0;
    int fiches = 0;
    for (const nlohmann::json& object : objects) {
        const std::string schema = object.at("$s");
        if (schema.starts_with("urn:f:d:2026:50:2")) {
            ++fiches;
            for (const char* reference : {"b", "c", "d"})
                EXPECT_TRUE(keys_so_far.contains(object.at(reference).get<std::string>())) << object.dump();
            // The total 2064 is left out because the format does not carry it. Amounts are rounded
            // to whole cents before they are added, so binary fractions such as 0.3 cannot build
            // up an error.
            for (const char* zone : {"2060", "2061", "2062", "2063", "2065", "2066", "2067"})
                if (object.contains(zone)) total_cents += std::llround(object.at(zone).get<double>() * 100);
            EXPECT_FALSE(object.contains("2064")) << object.dump();
        }
        if (object.contains("k")) {
            // insert() reports false for a key already present, which covers contact, parties and
            // fiches together, not just one kind of object.
            EXPECT_TRUE(keys_so_far.insert(object.at("k").get<std::string>()).second) << "key twice: " << object.dump();
        }
    }
    EXPECT_EQ(fiches, 6);
    // Each line's amount twice (fee or commission, and the paid amount 2065):
    // 1250.50, 0.30, 1234.56, 0 (nihil), 1250.50, 0.30.
    EXPECT_EQ(total_cents, 2 * (125050 + 30 + 123456 + 0 + 125050 + 30));
    EXPECT_TRUE(keys_so_far.contains("eigen-sleutel-7"));
    // Only the first nine characters are compared; what follows in the identifier is left open.
    EXPECT_EQ(objects.back().at("$s").get<std::string>().substr(0, 9), "urn:f:x:1");
    // Searches the raw text, not the parsed objects, and so also holds the writer to output
    // without a space after the colon.
    EXPECT_NE(text.find("\"2107\":\"architect\""), std::string::npos);
    EXPECT_NE(text.find("\"l\":\"fr\""), std::string::npos);

    // Sent again, the same workbook gives the same file, byte for byte.
    ASSERT_EQ(run(input), ExitStatus::Converted);
    // Keys and order must therefore follow from the workbook alone; a random or time-based key
    // would break this.
    EXPECT_EQ(test::read_file(jsonl), text);
}

TEST_F(JsonlRunTest, WorkbookOfTheOldLayoutConvertsWithDerivedKeysAndDutch) {
    const std::string input = workbook({test::valid_natural_person_line(), legal_person()}, general_2026(false));

    // A check goes through the same steps and gives the same status, but must leave no declaration
    // behind. It comes first, as afterwards the file would exist anyway.
    EXPECT_EQ(run(input, 2026, true), ExitStatus::Converted);
    EXPECT_FALSE(fs::exists(folder / "fiches.jsonl"));
    ASSERT_EQ(run(input), ExitStatus::Converted);
    const fs::path jsonl = folder / "fiches.jsonl";
    EXPECT_EQ(validator_findings(jsonl), "");
    const std::vector<nlohmann::json> objects = json_lines(test::read_file(jsonl));
    // Contact, declaring party, two beneficiaries and two fiches, in that order, which puts the
    // fiches at positions 4 and 5.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[0].at("l"), "nl");
    // A derived key takes in the year and the line's own number, marked nn for a person's national
    // number and kbo for an enterprise number. Changing its form would change the keys of
    // workbooks that leave column Y empty.
    EXPECT_EQ(objects[4].at("k"), "0123456749-2026-28150-nn85010112387-1");
    EXPECT_EQ(objects[5].at("k"), "0123456749-2026-28150-kbo0987654394-1");
}

TEST_F(JsonlRunTest, IncomeYearOtherThanTheChosenOneIsAValidationError) {
    // The general data are used untouched, so C3 does not hold 2026, the year run() chooses by
    // default.
    const std::string input = workbook({test::valid_natural_person_line()}, test::valid_general_data());

    EXPECT_EQ(run(input), ExitStatus::ValidationErrors);
    EXPECT_TRUE(report_has("v0002_inkomstenjaar"));
    EXPECT_FALSE(fs::exists(folder / "fiches.jsonl"));
}

TEST_F(JsonlRunTest, ResidentAbroadWithoutNationalNumberIsAskedForTheForeignPostcode) {
    Line no_foreign_postcode = foreigner();
    no_foreign_postcode[pos_f2112_buitenlandspostnummer] = CellValue();
    // A Belgian post code is filled in to show that it does not make up for the foreign one when
    // the country is abroad.
    no_foreign_postcode[pos_f2016_postcodebelgisch] = CellValue::integer(9000);
    const std::string input = workbook({no_foreign_postcode}, general_2026());

    EXPECT_EQ(run(input), ExitStatus::ValidationErrors);
    EXPECT_TRUE(report_has("f2112_buitenlandspostnummer"));
    EXPECT_FALSE(fs::exists(folder / "fiches.jsonl"));
}

struct FailureCase {
    const char* name;
    void (*spoil)(GeneralData&, std::vector<Line>&);
    const char* report_piece;  // a piece of the report line that names the cell (and the other row)
};

const FailureCase failure_cases[] = {
    {"bad_email", [](GeneralData& g, std::vector<Line>&) { g.v0023_emailadres = CellValue::text("jan@voorbeeld.b"); },
     "cel C20"},
    {"phone_not_international", [](GeneralData& g, std::vector<Line>&) { g.v0018_telefoonnummer = CellValue::text("92345678A"); },
     "cel C13: telefoonnummer kan niet internationaal"},
    {"unknown_country",
     [](GeneralData&, std::vector<Line>& l) {
         // Abroad, with the foreign post code the platform then asks for.
         l[1][pos_f2018_landwoonplaats] = CellValue::integer(99);
         // The Belgian code is cleared and a foreign one given, so that the unknown country is
         // what remains to be refused.
         l[1][pos_f2016_postcodebelgisch] = CellValue();
         l[1][pos_f2112_buitenlandspostnummer] = CellValue::text("1234");
     },
     "cel I6: landcode 99"},
    {"three_decimals",
     [](GeneralData&, std::vector<Line>& l) {
         // Fee, total and paid amount change together. The total still equals the sum, and the
         // third decimal is what is left to find.
         l[0][pos_f50_2061_erelonenofvacatie] = CellValue::real(1250.505);
         l[0][pos_f50_2064_totaal] = CellValue::real(1250.505);
         l[0][pos_f50_2065_werkelijkbetaaldb] = CellValue::real(1250.505);
     },
     "cel O5: bedrag mag hoogstens twee decimalen"},
    {"negative_amount",
     [](GeneralData&, std::vector<Line>& l) {
         l[0][pos_f50_2063_kosten] = CellValue::real(-10.0);
     },
     "een negatief bedrag is niet toegelaten"},
    {"duplicate_key",
     [](GeneralData&, std::vector<Line>& l) {
         // The second use is the one reported, and the message points back to the first: Y6 names
         // row 5.
         l[0][pos_key] = CellValue::text("dubbel");
         l[1][pos_key] = CellValue::text("dubbel");
     },
     "cel Y6: sleutel dubbel komt ook voor op rij 5"},
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second Test base beside the one of JsonlRunTest.
class JsonlRunFailure : public JsonlRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(JsonlRunFailure, IsReportedWithStatusOneAndNothingWritten) {
    GeneralData general = general_2026();
    std::vector<Line> lines = {test::valid_natural_person_line(), legal_person()};
    GetParam().spoil(general, lines);
    // A declaration from an earlier run must outlive a failing one unchanged.
    test::write_file(folder / "fiches.jsonl", "earlier declaration");
    const std::string input = workbook(lines, general);

    EXPECT_EQ(run(input), ExitStatus::ValidationErrors);
    ASSERT_TRUE(fs::exists(folder / error_report_name));
    EXPECT_TRUE(report_has(GetParam().report_piece)) << test::read_file(folder / error_report_name);
    EXPECT_EQ(test::read_file(folder / "fiches.jsonl"), "earlier declaration");
    EXPECT_FALSE(fs::exists(folder / "fiches_GEN_PRINT.xlsx"));

    // A check alone finds the same.
    fs::remove(folder / error_report_name);
    // The report was removed just before, so what is found now was written by this check.
    EXPECT_EQ(run(input, 2026, true), ExitStatus::ValidationErrors);
    EXPECT_TRUE(report_has(GetParam().report_piece));
}

// The format's own refusals (here a key used twice) come only for a workbook
// that passes the rules: with a rule broken on a later line, a check reports
// that line alone, as a conversion does.
TEST_F(JsonlRunTest, CheckReportsTheFormatOnlyForACleanWorkbook) {
    // The lines land on rows 5, 6 and 7: the first two share a key, which the format refuses, and
    // the third lacks its name, which breaks a rule.
    std::vector<Line> lines = {test::valid_natural_person_line(), legal_person(), test::valid_natural_person_line()};
    lines[0][pos_key] = CellValue::text("dubbel");
    lines[1][pos_key] = CellValue::text("dubbel");
    lines[2][pos_f2013_naam] = CellValue();
    const std::string input = workbook(lines, general_2026());
    for (const bool check_only : {true, false}) {
        SCOPED_TRACE(check_only ? "check" : "convert");
        // On the first pass there is no report yet; remove() then returns false without an error.
        fs::remove(folder / error_report_name);
        EXPECT_EQ(run(input, 2026, check_only), ExitStatus::ValidationErrors);
        EXPECT_TRUE(report_has("f2013_naam")) << test::read_file(folder / error_report_name);
        EXPECT_FALSE(report_has("sleutel dubbel")) << test::read_file(folder / error_report_name);
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, JsonlRunFailure, ::testing::ValuesIn(failure_cases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace fiche
