// Hostile packages beyond the ones the reader's own tests build: the limits
// must hold for every kind of part (the small parts read whole, the shared
// strings, the sheets), and the bounds of a sheet must still load.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/raw_xlsx.h"
#include "tests/support/temp_folder.h"
#include "xlsx/input_error.h"
#include "form/input_workbook.h"

namespace fiche {
namespace {

namespace fs = std::filesystem;
using test::RawPart;
using test::RawWorkbook;

RawWorkbook plain_workbook() {
    RawWorkbook raw;
    raw.general_sheet_data = R"(<row r="3"><c r="C3"><v>2023</v></c></row>)";
    raw.line_sheet_data = R"(<row r="5"><c r="A5"><v>1</v></c></row>)";
    raw.shared_strings = test::raw_shared_strings({"Janssens"});
    raw.styles = test::raw_styles({}, {0});
    return raw;
}

std::vector<RawPart> with_part(const std::string& part, const std::string& bytes) {
    auto parts = test::raw_xlsx_parts(plain_workbook());
    for (auto& [name, content] : parts)
        if (name == part) content = bytes;
    return parts;
}

// Opens and walks the package; the message of the InputError, or "" when it loads.
std::string refusal_of(const fs::path& path) {
    try {
        const InputWorkbook workbook = InputWorkbook::open(path);
        workbook.for_each_line([](std::int64_t, const Line&) {});
        return {};
    } catch (const InputError& error) {
        return error.what();
    }
}

// Every part the reader reads, by the way it reads it.
const char* const read_parts[] = {
    "xl/workbook.xml",            // whole, with pugixml
    "xl/_rels/workbook.xml.rels", // whole, with pugixml
    "xl/styles.xml",              // whole, with pugixml
    "xl/sharedStrings.xml",       // streamed
    "xl/worksheets/sheet2.xml",   // streamed
};

class EveryPart : public ::testing::TestWithParam<const char*> {
protected:
    test::TempFolder folder;
    fs::path path = folder / "vijandig.xlsx";
};

TEST_P(EveryPart, ZipBombOfZerosIsRefusedBeforeItInflates) {
    test::write_zip(path, with_part(GetParam(), std::string(std::size_t{16} << 20, '\0')));
    const std::string message = refusal_of(path);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam()), std::string::npos) << message;
    EXPECT_NE(message.find("zip-bom"), std::string::npos) << message;
}

TEST_P(EveryPart, NestingBeyondTheLimitIsRefused) {
    // Deep enough to overflow a recursive parser's stack, small enough to
    // stay below the compression-ratio check.
    std::string deep = R"(<?xml version="1.0"?>)";
    for (int i = 0; i < 100'000; ++i) deep += "<a>";
    for (int i = 0; i < 100'000; ++i) deep += "</a>";
    test::write_zip(path, with_part(GetParam(), deep));
    const std::string message = refusal_of(path);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("dieper genest dan 256"), std::string::npos) << message;
}

TEST_P(EveryPart, EntityDeclarationsAreRefused) {
    const std::string laughs =
        R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY l "lol"><!ENTITY l2 "&l;&l;&l;&l;&l;&l;&l;&l;">)"
        R"(<!ENTITY l3 "&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;">]><a>&l3;</a>)";
    test::write_zip(path, with_part(GetParam(), laughs));
    const std::string message = refusal_of(path);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("DOCTYPE"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Reader, EveryPart, ::testing::ValuesIn(read_parts), [](const ::testing::TestParamInfo<const char*>& part) {
    std::string name;
    for (const char c : std::string(part.param))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

TEST(SheetBounds, TheLastRowOfASheetLoadsAndEveryRowUpToItIsALine) {
    test::TempFolder folder;
    RawWorkbook raw = plain_workbook();
    raw.line_sheet_data = R"(<row r="5"><c r="D5" t="s"><v>0</v></c></row>)"
                          R"(<row r="1048576"><c r="XFD1048576"><v>2</v></c><c r="X1048576"><v>1</v></c></row>)";
    test::write_raw_xlsx(folder / "vol.xlsx", raw);

    const InputWorkbook workbook = InputWorkbook::open(folder / "vol.xlsx");
    EXPECT_EQ(workbook.last_row(), 1'048'576);
    std::int64_t lines = 0;
    std::int64_t filled = 0;
    workbook.for_each_line([&](std::int64_t row, const Line& line) {
        ++lines;
        for (const CellValue& value : line)
            if (!value.is_empty()) ++filled;
        if (row == 1'048'576) {
            EXPECT_EQ(line[pos_f50_2099_comment], CellValue::integer(1));
        }
    });
    EXPECT_EQ(lines, 1'048'576 - first_line_row + 1);
    EXPECT_EQ(filled, 2);  // D5 and X1048576; XFD is beyond the line's columns
}

// A named pipe chosen as the workbook would block the open until some other
// program writes to it; the tool must refuse it at once instead.
TEST(NotAFile, ANamedPipeIsRefusedWithoutWaiting) {
    test::TempFolder folder;
    const fs::path pipe = folder / "pijp.xlsx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string message = refusal_of(pipe);
    EXPECT_EQ(message.rfind("Het bestand " + pipe.string() + " kan niet geopend worden", 0), 0u) << message;
}

}  // namespace
}  // namespace fiche
