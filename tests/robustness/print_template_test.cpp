// Print-merge templates that the save could not copy must be refused when
// the template is opened, with the template's name, and not end the run
// with an exception the run does not expect.

#include <gtest/gtest.h>

#include <string>

#include "printmerge/print_merge_workbook.h"
#include "printmerge/print_row.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "xlsx/input_error.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;

// Found by fuzz_print_template: an entry whose name is empty (a name of NUL
// bytes reads as empty) was accepted at open and made the save throw
// std::logic_error from the zip writer.
TEST(PrintTemplate, EntryWithoutANameIsRefusedWhenOpened) {
    test::TempFolder folder;
    test::RawWorkbook one_sheet;
    one_sheet.general_sheet_data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>naam</t></is></c></row>)";
    auto parts = test::raw_xlsx_parts(one_sheet);
    parts.emplace_back(std::string("\0\0\0\0", 4), "x");
    const fs::path path = folder / "28150_GEN_PRINT.xlsx";
    test::write_zip(path, parts);

    try {
        PrintMergeWorkbook workbook = PrintMergeWorkbook::open_template(path);
        workbook.append_row(init_lijn());
        workbook.save(folder / "fiches_GEN_PRINT.xlsx");
        ADD_FAILURE() << "the template was taken";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(folder / "fiches_GEN_PRINT.xlsx"));
}

}  // namespace
}  // namespace fiche
