/*
 * Runs the conversion on workbooks that are spoilt in different ways and checks that it gives up
 * without harming what already stands in the folder. A case carries a function that writes its
 * damaged file; the test body calls it, puts an old report and an old declaration beside it, and
 * only then starts the run. The label of a case serves twice: as the test's name, and to single
 * out the one kind of damage that may cost the old report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/conversion_run.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_builder.h"
#include "validation/error_report.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// Takes the list by value, so the caller's parts stay whole. A name that matches no part leaves
// the list as it was, and the case would then hand a valid workbook to the run.
std::vector<test::RawPart> without(std::vector<test::RawPart> parts, const std::string& name) {
    parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == name; }), parts.end());
    return parts;
}

struct DamagedCase {
    const char* label;
    const char* file_name;
    std::function<void(const fs::path&)> make;
};

class DamagedInput : public ::testing::TestWithParam<DamagedCase> {};

// Whatever is wrong with the file, the run names it, stops with status 3 and
// touches nothing beside it: not the old report, not the old outputs.
TEST_P(DamagedInput, StopsWithStatusThreeAndTouchesNothing) {
    test::TempFolder folder;
    // With the template in place, its absence cannot be what stops the run.
    test::write_minimal_print_template(folder / gen_print_template_name);
    const fs::path input = folder / GetParam().file_name;
    GetParam().make(input);
    // The outputs take their names from the stem: oud.xls gives oud.xml and oud_GEN_PRINT.xlsx.
    const std::string stem = input.stem().string();
    test::write_file(folder / error_report_name, "old report\n");
    test::write_file(folder / (stem + ".xml"), "old declaration");

    test::RecordingDialogs dialogs;
    ConversionRequest request;
    request.filename = input.string();
    EXPECT_EQ(run_conversion(request, dialogs, DebugLog()), ExitStatus::InputUnusable);

    // The last box names the file (the "Validatie" notice may come first when
    // the damage lies inside the line sheet).
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_NE(dialogs.boxes.back().text.find(input.string()), std::string::npos) << dialogs.boxes.back().text;
    EXPECT_EQ(dialogs.boxes.back().kind, "information");
    // Damage inside the streamed line sheet is met only after the report of
    // the earlier run was cleared; then no report is left at all, never a
    // partial one.
    if (fs::exists(folder / error_report_name))
        EXPECT_EQ(test::read_file(folder / error_report_name), "old report\n");
    else
        EXPECT_STREQ(GetParam().label, "BrokenSheetXml");
    EXPECT_EQ(test::read_file(folder / (stem + ".xml")), "old declaration");
    EXPECT_FALSE(fs::exists(folder / (stem + "_GEN_PRINT.xlsx")));
}

// Builds a new list at each call, so a case may cut or drop parts without touching another case.
const auto valid_parts = [] {
    test::RawWorkbook wb;
    wb.general_sheet_data = R"(<row r="3"><c r="C3"><v>2023</v></c></row>)";
    wb.line_sheet_data = R"(<row r="5"><c r="A5"><v>1</v></c></row>)";
    return test::raw_xlsx_parts(wb);
};

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedInput,
    ::testing::Values(
        DamagedCase{"NotAZip", "tekst.xlsx", [](const fs::path& p) { test::write_file(p, "Naam;Bedrag\nPeeters;12,50\n"); }},
        DamagedCase{"TruncatedZip", "afgebroken.xlsx",
                    [](const fs::path& p) {
                        test::write_zip(p, valid_parts());
                        // A zip keeps its central directory at the end, so the first half of the
                        // bytes has lost it.
                        const std::string bytes = test::read_file(p);
                        test::write_file(p, bytes.substr(0, bytes.size() / 2));
                    }},
        DamagedCase{"MissingWorkbookPart", "zonderwerkmap.xlsx",
                    [](const fs::path& p) { test::write_zip(p, without(valid_parts(), "xl/workbook.xml")); }},
        DamagedCase{"BrokenSheetXml", "kapotblad.xlsx",
                    [](const fs::path& p) {
                        auto parts = valid_parts();
                        // The zip itself stays sound; the sheet's XML breaks off before its
                        // closing root tag. The part must hold at least 20 bytes, or the unsigned
                        // subtraction wraps and nothing is cut.
                        for (auto& [name, content] : parts)
                            if (name == "xl/worksheets/sheet2.xml") content = content.substr(0, content.size() - 20);
                        test::write_zip(p, parts);
                    }},
        DamagedCase{"OldBinaryXls", "oud.xls",
                    [](const fs::path& p) {
                        // The sizes are given explicitly because a literal would end at its first
                        // NUL: 8 + 504 makes 512 bytes.
                        test::write_file(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
                    }},
        DamagedCase{"OneSheetOnly", "eenblad.xlsx",
                    [](const fs::path& p) {
                        test::RawWorkbook wb;
                        // The workbook part lists the general sheet alone, so the run finds no
                        // second sheet to read lines from.
                        wb.workbook_xml =
                            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                            R"(<sheets><sheet name="Algemeen" sheetId="1" r:id="rId1"/></sheets></workbook>)";
                        test::write_raw_xlsx(p, wb);
                    }}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
}  // namespace fiche
