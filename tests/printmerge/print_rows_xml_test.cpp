/*
 * Checks the XML that append_cell_text and append_row_xml add to a string. Text escaping is
 * compared byte for byte. Rows are instead parsed again by parse_row and compared cell by cell, so
 * those tests depend on what a reader gets and not on the exact markup. mixed_row supplies one row
 * with gaps and several kinds of value, and the last test covers dates.
 */
#include "printmerge/sheet_rows_xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>

namespace fiche {
namespace {

TEST(AppendCellText, EscapesWhatXmlOrTheCellEscapesWouldChange) {
    // A raw carriage return would be read back as a line feed, hence &#13;. Quotes stay as they
    // are because the text goes between tags, not into an attribute. The literal with \x01 is
    // split since "be" would otherwise count as further hex digits, and its length of 8 is given
    // explicitly.
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"plain text", "plain text"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"},
        {"line\nnext\ttab", "line\nnext\ttab"},
        {"cr\rlf", "cr&#13;lf"},
        {std::string("nul\x01" "bel\x07", 8), "nul_x0001_bel_x0007_"},
        {"_x0041_", "_x005F_x0041_"},       // would read back as "A" otherwise
        {"_x00_ en _xZZZZ_", "_x00_ en _xZZZZ_"},  // no escape pattern
        {"é€😀", "é€😀"},
        {"a\xff" "b", "a\xEF\xBF\xBD" "b"},       // not UTF-8
        {"\xED\xA0\x80", "_xD800_"},              // a lone surrogate, as the reader keeps it
        {"\xEF\xBF\xBE", "_xFFFE_"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated sequence
    };
    for (const auto& c : cases) {
        // The "<" already in the string must survive unescaped, which shows that the function
        // appends and leaves earlier output alone.
        std::string out = "<";
        append_cell_text(out, c.text);
        EXPECT_EQ(out, "<" + c.xml) << c.text;
    }
}

// The cells of one <row>, by reference, as "attributes|value" text.
struct ParsedRow {
    std::string r;
    std::string spans;
    // Keyed by reference, for example "U12" with "t= s=|12.5"; a missing attribute reads as
    // nothing after its equals sign.
    std::map<std::string, std::string> cells;
};

// Wraps the row in a sheetData root that declares the namespace. The prefix includes its colon, so
// "x:" loses the last character to give "xmlns:x", while an empty prefix gives plain "xmlns".
ParsedRow parse_row(const std::string& row_xml, const std::string& prefix) {
    const std::string ns = prefix.empty() ? "xmlns" : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    const std::string doc_text = "<" + prefix + "sheetData " + ns +
                                 "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + row_xml + "</" +
                                 prefix + "sheetData>";
    pugi::xml_document doc;
    // By default pugixml drops text made up only of white space; parse_ws_pcdata keeps it, so such
    // a cell value would not look empty.
    const auto parsed = doc.load_string(doc_text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << row_xml;
    const pugi::xml_node row = doc.first_child().first_child();
    EXPECT_EQ(std::string(row.name()), prefix + "row");
    ParsedRow out{row.attribute("r").value(), row.attribute("spans").value(), {}};
    for (const pugi::xml_node c : row.children()) {
        EXPECT_EQ(std::string(c.name()), prefix + "c");
        std::string text = std::string("t=") + c.attribute("t").value() + " s=" + c.attribute("s").value() + "|";
        // Numbers and booleans are read from v, inline strings from t inside is; both end up after
        // the bar.
        if (const auto v = c.child((prefix + "v").c_str())) text += v.text().get();
        if (const auto is = c.child((prefix + "is").c_str())) {
            const auto t = is.child((prefix + "t").c_str());
            // White space at an end survives a reader only when preserved.
            const std::string value = t.text().get();
            if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) {
                EXPECT_STREQ(t.attribute("xml:space").value(), "preserve") << value;
            }
            text += value;
        }
        out.cells[c.attribute("r").value()] = text;
    }
    return out;
}

Lijn mixed_row() {
    Lijn lijn;
    lijn[0] = CellValue::text("Firma & Co <nv>");
    lijn[2] = CellValue::integer(9000);
    lijn[6] = CellValue::integer(-7);
    lijn[10] = CellValue::text(" spaties ");
    lijn[20] = CellValue::real(12.5);
    lijn[21] = CellValue::real(1500.0);
    // Needs all 17 significant digits: written as 0.3 it would read back as a different double.
    lijn[22] = CellValue::real(0.30000000000000004);
    lijn[29] = CellValue::boolean(true);
    lijn[30] = CellValue::boolean(false);
    // Empty text is still a filled slot and must produce a cell, AH12, unlike the slots left unset
    // here.
    lijn[33] = CellValue::text("");
    return lijn;
}

TEST(AppendRowXml, OneCellPerFilledSlotOfTheRightKind) {
    for (const std::string prefix : {"", "x:"}) {
        SheetRowStyle style;
        style.prefix = prefix;
        std::string xml;
        // False, because the row holds no date and so no cell uses a date style.
        EXPECT_FALSE(append_row_xml(xml, 12, mixed_row(), style));
        const ParsedRow row = parse_row(xml, prefix);
        EXPECT_EQ(row.r, "12");
        // Slot n lands in column n + 1: slot 20 in U, slot 29 in AD and slot 33 in AH, the 34th
        // column.
        EXPECT_EQ(row.spans, "1:34");
        const std::map<std::string, std::string> expected{
            {"A12", "t=inlineStr s=|Firma & Co <nv>"},
            {"C12", "t= s=|9000"},
            {"G12", "t= s=|-7"},
            {"K12", "t=inlineStr s=| spaties "},
            {"U12", "t= s=|12.5"},  // the amount itself, never cents
            {"V12", "t= s=|1500.0"},  // a real keeps its point, so it reads back as a real
            {"W12", "t= s=|0.30000000000000004"},
            {"AD12", "t=b s=|1"},
            {"AE12", "t=b s=|0"},
            {"AH12", "t=inlineStr s=|"},
        };
        EXPECT_EQ(row.cells, expected) << "prefix '" << prefix << "'";
    }
}

// 18:00 is three quarters of a day, hence .75. The 1904 date system starts 1462 days later, so
// 44992.75 becomes 43530.75. Style 0 is a real style index and must be written, whereas an absent
// style gives the bare number and a false result.
TEST(AppendRowXml, DatesAsSerialNumbersWithTheDateStyle) {
    Lijn lijn;
    lijn[17] = CellValue::date_time({2023, 3, 7, 18, 0, 0});
    lijn[18] = CellValue::date_time({1850, 1, 1});  // before the epoch: kept as its value text
    const struct {
        std::optional<int> date_style;
        bool date1904;
        std::string r17;
        bool styled;
    } cases[] = {
        {5, false, "t= s=5|44992.75", true},
        {0, true, "t= s=0|43530.75", true},
        {std::nullopt, false, "t= s=|44992.75", false},
    };
    for (const auto& c : cases) {
        SheetRowStyle style;
        style.date_style = c.date_style;
        style.date1904 = c.date1904;
        std::string xml;
        EXPECT_EQ(append_row_xml(xml, 3, lijn, style), c.styled);
        const ParsedRow row = parse_row(xml, "");
        EXPECT_EQ(row.cells.at("R3"), c.r17);
        // The 1850 date carries no style even when one is set, as it is written as text.
        EXPECT_EQ(row.cells.at("S3"), "t=inlineStr s=|1850-01-01 00:00:00");
        EXPECT_EQ(row.cells.size(), 2u);
    }
}

}  // namespace
}  // namespace fiche
