// How each way a workbook can store a cell becomes a CellValue.

#include <gtest/gtest.h>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

// One stored form of a cell and the value it must become. The cell is raw XML, so the cases can
// hold forms that a workbook library would not write.
struct TypingCase {
    const char* name;
    const char* cell;  // one <c> of row 5, column A, of the line sheet
    CellValue expected;
};

// GoogleTest finds this function by its argument type and prints the case name instead of the
// bytes of the struct.
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

// Shared strings used by the cases: plain, rich text with a phonetic run,
// blanks kept, an escape, an empty string.
std::string case_shared_strings() {
    // Cells refer to these strings by zero-based position, 0 to 4. Adding one at the end makes
    // index 5 valid, which the test of unreadable values counts on being out of range.
    return R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<si><t>Janssens</t></si>)"
           R"(<si><r><rPr><b/></rPr><t>Jan</t></r><r><t xml:space="preserve"> Peeters</t></r>)"
           R"(<rPh sb="0" eb="1"><t>ヤン</t></rPh><phoneticPr fontId="1"/></si>)"
           R"(<si><t xml:space="preserve">  twee blanks  </t></si>)"
           R"(<si><t>regel_x000D_</t></si>)"
           R"(<si><t/></si>)"
           "</sst>";
}

class CellTyping : public ::testing::TestWithParam<TypingCase> {};

// Builds a workbook around the one cell, opens it and walks its lines, so the value passes through
// the whole reader and not just a conversion function.
TEST_P(CellTyping, GivesTheStoredValue) {
    TempFolder folder;
    RawWorkbook raw;
    raw.line_sheet_data = std::string(R"(<row r="5">)") + GetParam().cell + "</row>";
    raw.shared_strings = case_shared_strings();
    const InputWorkbook workbook = open_raw(folder, raw);
    const auto lines = walk_lines(workbook);
    // A row whose single cell is empty may yield no line at all. That counts as an empty value
    // here, so the cases do not depend on whether such a row is visited.
    const CellValue actual = lines.empty() ? CellValue() : lines.front().line[0];
    EXPECT_EQ(actual, GetParam().expected) << "value text: " << value_text(actual);
}

// The written form decides the kind, not the amount: 42 is an integer, while 42.0 and 1E3 are
// reals although both are whole. 9223372036854775807 is 2^63 - 1 and still an integer; the
// 21-digit number does not fit and becomes a real.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CellTyping,
    ::testing::Values(
        TypingCase{"whole number is an integer", R"(<c r="A5"><v>42</v></c>)", CellValue::integer(42)},
        TypingCase{"explicit t=n", R"(<c r="A5" t="n"><v>2023</v></c>)", CellValue::integer(2023)},
        TypingCase{"negative integer", R"(<c r="A5"><v>-1250</v></c>)", CellValue::integer(-1250)},
        TypingCase{"leading zeros do not make text", R"(<c r="A5"><v>007</v></c>)", CellValue::integer(7)},
        TypingCase{"decimal point makes a real", R"(<c r="A5"><v>42.0</v></c>)", CellValue::real(42.0)},
        TypingCase{"exponent makes a real", R"(<c r="A5"><v>1E3</v></c>)", CellValue::real(1000.0)},
        TypingCase{"lower-case exponent", R"(<c r="A5"><v>1.5e-3</v></c>)", CellValue::real(0.0015)},
        TypingCase{"fraction", R"(<c r="A5"><v>1234.56</v></c>)", CellValue::real(1234.56)},
        TypingCase{"beyond 64 bits falls back to real", R"(<c r="A5"><v>123456789012345678901</v></c>)",
                   CellValue::real(123456789012345678901.0)},
        TypingCase{"largest 64-bit integer", R"(<c r="A5"><v>9223372036854775807</v></c>)",
                   CellValue::integer(9223372036854775807)},
        TypingCase{"blanks around the number", "<c r=\"A5\"><v> 12\n</v></c>", CellValue::integer(12)}));

// Escapes of the form _xHHHH_ are decoded in shared strings and formula results alike, and once
// only: in _x005F_x0041_ the first escape gives an underscore, and the result _x0041_ is not
// decoded again into "A". Text made of digits remains text, which the field rules depend on to
// refuse it where a number is required. An empty shared string becomes the empty value and not a
// text of length zero. Phonetic runs are left out, while the rich text runs are joined without a
// separator.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellTyping,
    ::testing::Values(
        TypingCase{"shared string", R"(<c r="A5" t="s"><v>0</v></c>)", CellValue::text("Janssens")},
        TypingCase{"shared rich text without its phonetic run", R"(<c r="A5" t="s"><v>1</v></c>)",
                   CellValue::text("Jan Peeters")},
        TypingCase{"shared string keeps blanks", R"(<c r="A5" t="s"><v>2</v></c>)",
                   CellValue::text("  twee blanks  ")},
        TypingCase{"shared string escape decoded", R"(<c r="A5" t="s"><v>3</v></c>)", CellValue::text("regel\r")},
        TypingCase{"empty shared string is empty", R"(<c r="A5" t="s"><v>4</v></c>)", CellValue()},
        TypingCase{"shared-string cell without an index is empty", R"(<c r="A5" s="4" t="s"><v/></c>)", CellValue()},
        TypingCase{"inline string", R"(<c r="A5" t="inlineStr"><is><t>0123456789</t></is></c>)",
                   CellValue::text("0123456789")},
        TypingCase{"inline rich text and phonetic run",
                   R"(<c r="A5" t="inlineStr"><is><r><t>Kerk</t></r><r><rPr><i/></rPr><t>straat 1</t></r>)"
                   R"(<rPh sb="0" eb="4"><t>xx</t></rPh></is></c>)",
                   CellValue::text("Kerkstraat 1")},
        TypingCase{"inline line break and blanks kept",
                   "<c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a\nb </t></is></c>",
                   CellValue::text(" a\nb ")},
        TypingCase{"escaped underscore stays literal", R"(<c r="A5" t="inlineStr"><is><t>_x005F_x0041_</t></is></c>)",
                   CellValue::text("_x0041_")},
        TypingCase{"formula text result", R"(<c r="A5" t="str"><f>B5&amp;"x"</f><v>abc_x0009_</v></c>)",
                   CellValue::text("abc\t")},
        TypingCase{"error value as its text", R"(<c r="A5" t="e"><f>1/0</f><v>#DIV/0!</v></c>)",
                   CellValue::text("#DIV/0!")},
        TypingCase{"digits typed as text stay text", R"(<c r="A5" t="inlineStr"><is><t>2023</t></is></c>)",
                   CellValue::text("2023")}));

// The fraction .25 becomes 250000, as the last part counts microseconds. The zone letter Z is
// accepted and shifts nothing. A time without a day is placed on 31 December 1899. A formula
// counts by its stored result; without one the cell is empty, just like a cell that carries
// nothing but a style.
INSTANTIATE_TEST_SUITE_P(
    OtherKinds, CellTyping,
    ::testing::Values(
        TypingCase{"boolean true", R"(<c r="A5" t="b"><v>1</v></c>)", CellValue::boolean(true)},
        TypingCase{"boolean false", R"(<c r="A5" t="b"><v>0</v></c>)", CellValue::boolean(false)},
        TypingCase{"ISO date", R"(<c r="A5" t="d"><v>1980-03-05</v></c>)",
                   CellValue::date_time({1980, 3, 5, 0, 0, 0, 0})},
        TypingCase{"ISO date-time with fraction and zone", R"(<c r="A5" t="d"><v>2023-12-31T23:59:07.25Z</v></c>)",
                   CellValue::date_time({2023, 12, 31, 23, 59, 7, 250000})},
        TypingCase{"ISO time alone on the epoch day", R"(<c r="A5" t="d"><v>10:10:10</v></c>)",
                   CellValue::date_time({1899, 12, 31, 10, 10, 10, 0})},
        TypingCase{"formula gives its cached number", R"(<c r="A5"><f>SUM(N5:R5)</f><v>1500</v></c>)",
                   CellValue::integer(1500)},
        TypingCase{"formula never calculated is empty", R"(<c r="A5"><f>SUM(N5:R5)</f></c>)", CellValue()},
        TypingCase{"styled cell without value is empty", R"(<c r="A5" s="0"/>)", CellValue()},
        TypingCase{"empty inline string is empty", R"(<c r="A5" t="inlineStr"><is><t></t></is></c>)", CellValue()}));

// A cell that cannot be read must stop the reading with an error, not turn into an empty or
// guessed value. The cells stand in column C so that the message has to name the real position.
TEST(CellTyping, UnreadableValuesAreRefusedNamingTheCell) {
    // Each cell breaks one thing: characters after the digits, NaN as a number, a boolean other
    // than 0 or 1, a day that February lacks, string index 5 with five strings present, a negative
    // index, an unknown type letter, and a style index beyond the styles set below.
    const char* cells[] = {
        R"(<c r="C5"><v>12abc</v></c>)",          R"(<c r="C5"><v>NaN</v></c>)",
        R"(<c r="C5" t="b"><v>yes</v></c>)",      R"(<c r="C5" t="d"><v>2023-02-30</v></c>)",
        R"(<c r="C5" t="s"><v>5</v></c>)",        R"(<c r="C5" t="s"><v>-1</v></c>)",
        R"(<c r="C5" t="q"><v>1</v></c>)",        R"(<c r="C5" s="9"><v>1</v></c>)",
    };
    for (const char* cell : cells) {
        // All cells run in one test, so the trace adds the XML of the current cell to a failure
        // message.
        SCOPED_TRACE(cell);
        TempFolder folder;
        RawWorkbook raw;
        raw.line_sheet_data = std::string(R"(<row r="5">)") + cell + "</row>";
        raw.shared_strings = case_shared_strings();
        raw.styles = raw_styles({}, {0, 14});
        write_raw_xlsx(folder / "kapot.xlsx", raw);
        // Gives the text of the error raised for this file. The checks look for parts of it, so
        // the wording around them may change.
        const std::string message = input_error_of(folder / "kapot.xlsx");
        EXPECT_NE(message.find((folder / "kapot.xlsx").string()), std::string::npos) << message;
        EXPECT_NE(message.find("cel C5"), std::string::npos) << message;
        // The message must also name the part inside the package, besides the file and the cell,
        // so that the spot can be found in the raw XML.
        EXPECT_NE(message.find("xl/worksheets/sheet2.xml"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace fiche::test
