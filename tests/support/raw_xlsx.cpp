/*
 * Builds small xlsx packages from XML text, so that a test decides exactly what the reader meets.
 * write_raw_xlsx turns a RawWorkbook into a list of named parts and zips it; a test that wants a
 * damaged package can take the list from raw_xlsx_parts, change it and call write_zip itself.
 * Sheet data and columns are inserted as given, while shared strings and format codes are escaped.
 * The content types, the workbook relationships and the part list all test the same optional
 * fields and must stay in step.
 */
#include "tests/support/raw_xlsx.h"

#include <zip.h>

#include <stdexcept>

namespace fiche::test {
namespace {

constexpr std::string_view main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// A prefix with a closing slash: the kind of relationship, such as "worksheet", is appended to it.
constexpr std::string_view rel_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Both sheets are declared unconditionally. The shared strings and the styles are declared only
// when set, so that no Override names a part the package does not contain.
std::string content_types(const RawWorkbook& wb) {
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    if (wb.shared_strings)
        xml += R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
    if (wb.styles)
        xml += R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
    xml += "</Types>";
    return xml;
}

// The entry point of the package: a reader follows this relationship to find the workbook. Its
// target is relative to the package root.
std::string package_rels() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                       R"(<Relationship Id="rId1" Type=")") +
           std::string(rel_type) + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)";
}

// Targets here are relative to the folder of the workbook part, so "worksheets/sheet1.xml" means
// xl/worksheets/sheet1.xml.
std::string workbook_rels(const RawWorkbook& wb) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // The arguments go into the attributes unescaped, which is enough for the literals passed
    // below.
    const auto rel = [&](std::string_view id, std::string_view type, std::string_view target) {
        xml += R"(<Relationship Id=")";
        xml += id;
        xml += R"(" Type=")";
        xml += rel_type;
        xml += type;
        xml += R"(" Target=")";
        xml += target;
        xml += R"("/>)";
    };
    rel("rId1", "worksheet", "worksheets/sheet1.xml");
    rel("rId2", "worksheet", "worksheets/sheet2.xml");
    // The ids are fixed, not counted: with styles but no shared strings, rId4 follows rId2. They
    // are only labels, so a gap does no harm.
    if (wb.shared_strings) rel("rId3", "sharedStrings", "sharedStrings.xml");
    if (wb.styles) rel("rId4", "styles", "styles.xml");
    xml += "</Relationships>";
    return xml;
}

std::string workbook_xml(const RawWorkbook& wb) {
    // A given workbook_xml replaces the whole part, and date1904 then has no effect. To reach the
    // two sheets it must itself refer to rId1 and rId2.
    if (wb.workbook_xml) return *wb.workbook_xml;
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns=")";
    xml += main_ns;
    xml += R"(" xmlns:r=")";
    xml += rel_ns;
    xml += R"(">)";
    // The schema fixes the order of the elements: workbookPr comes before sheets.
    if (wb.date1904) xml += R"(<workbookPr date1904="1"/>)";
    xml += R"(<sheets><sheet name="Algemeen" sheetId="1" r:id="rId1"/>)"
           R"(<sheet name="Fische28150" sheetId="2" r:id="rId2"/></sheets></workbook>)";
    return xml;
}

}  // namespace

// Writes the parts in the given order and throws std::runtime_error on failure. A name that occurs
// twice is such a failure, because zip_file_add is called without the overwrite flag.
void write_zip(const std::filesystem::path& target, const std::vector<RawPart>& parts) {
    int error = 0;
    // ZIP_TRUNCATE drops whatever the target held, so no entry of an older archive survives.
    zip_t* archive = zip_open(target.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open failed for " + target.string());
    for (const auto& [name, bytes] : parts) {
        // The source only points at `bytes`, which outlives zip_close below.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // zip_file_add takes over the source only when it succeeds; after a failure the source is
        // still ours to free.
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source != nullptr) zip_source_free(source);
            // Copied into a string first, because the text belongs to the archive that zip_discard
            // frees.
            const std::string message = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to the zip: " + message);
        }
    }
    // libzip reads the sources and writes the file only now, so disk errors surface here. A failed
    // close leaves the archive open, and it must still be discarded.
    if (zip_close(archive) != 0) {
        const std::string message = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("zip_close failed for " + target.string() + ": " + message);
    }
}

std::vector<RawPart> raw_xlsx_parts(const RawWorkbook& workbook) {
    std::vector<RawPart> parts{
        {"[Content_Types].xml", content_types(workbook)},
        {"_rels/.rels", package_rels()},
        {"xl/workbook.xml", workbook_xml(workbook)},
        {"xl/_rels/workbook.xml.rels", workbook_rels(workbook)},
        {"xl/worksheets/sheet1.xml", raw_sheet_xml(workbook.general_sheet_data)},
        {"xl/worksheets/sheet2.xml", raw_sheet_xml(workbook.line_sheet_data, workbook.line_sheet_columns)},
    };
    if (workbook.shared_strings) parts.emplace_back("xl/sharedStrings.xml", *workbook.shared_strings);
    if (workbook.styles) parts.emplace_back("xl/styles.xml", *workbook.styles);
    return parts;
}

void write_raw_xlsx(const std::filesystem::path& target, const RawWorkbook& workbook) {
    write_zip(target, raw_xlsx_parts(workbook));
}

// The columns must precede sheetData. Without any, the cols element is left out altogether, since
// the schema does not allow an empty one.
std::string raw_sheet_xml(std::string_view sheet_data, std::string_view columns) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns=")";
    xml += main_ns;
    xml += R"(">)";
    if (!columns.empty()) {
        xml += "<cols>";
        xml += columns;
        xml += "</cols>";
    }
    xml += "<sheetData>";
    xml += sheet_data;
    xml += "</sheetData></worksheet>";
    return xml;
}

// A cell of type "s" refers to a text by its position: {"Janssens"} gives a count of 1, and the
// cell value 0 selects it. The xml:space attribute preserves spaces at either end of a text.
std::string raw_shared_strings(const std::vector<std::string>& texts) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns=")";
    xml += main_ns;
    xml += R"(" count=")" + std::to_string(texts.size()) + R"(" uniqueCount=")" + std::to_string(texts.size()) +
           R"(">)";
    for (const auto& text : texts) xml += R"(<si><t xml:space="preserve">)" + xml_escape(text) + "</t></si>";
    xml += "</sst>";
    return xml;
}

// A cell's style number is a position in cell_format_ids, not a format id: with {0, 14}, s="1"
// selects format 14. Ids defined in custom_formats can be used in that list too.
std::string raw_styles(const std::vector<std::pair<int, std::string>>& custom_formats,
                       const std::vector<int>& cell_format_ids) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns=")";
    xml += main_ns;
    xml += R"(">)";
    if (!custom_formats.empty()) {
        xml += R"(<numFmts count=")" + std::to_string(custom_formats.size()) + R"(">)";
        for (const auto& [id, code] : custom_formats)
            xml += R"(<numFmt numFmtId=")" + std::to_string(id) + R"(" formatCode=")" + xml_escape(code) + R"("/>)";
        xml += "</numFmts>";
    }
    // Every xf refers to entry 0 of the fonts, fills, borders and base styles, so one of each has
    // to exist.
    xml += R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
           R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
           R"(<borders count="1"><border/></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";
    xml += R"(<cellXfs count=")" + std::to_string(cell_format_ids.size()) + R"(">)";
    for (const int id : cell_format_ids)
        xml += R"(<xf numFmtId=")" + std::to_string(id) +
               R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    xml += "</cellXfs></styleSheet>";
    return xml;
}

// Works in one pass over the input, so an ampersand it has just written is not escaped again: a&b
// becomes a&amp;b. The double quote is included because format codes stand inside a quoted
// attribute. Other bytes, those of UTF-8 sequences among them, pass unchanged.
std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace fiche::test
