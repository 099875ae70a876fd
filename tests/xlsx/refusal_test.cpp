// Damaged and hostile files are refused with a Dutch InputError that names
// the file, never a crash and never a half-read workbook.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/xlsx/reader_test_helpers.h"

namespace fiche::test {
namespace {

// The smallest workbook the cases build on: C3 on the general sheet and A5 on the line sheet, both
// numbers. Most cases damage it in one place only, so that the refusal can be traced to that one
// damage.
RawWorkbook valid_raw() {
    RawWorkbook raw;
    raw.general_sheet_data = R"(<row r="3"><c r="C3"><v>2023</v></c></row>)";
    raw.line_sheet_data = R"(<row r="5"><c r="A5"><v>1</v></c></row>)";
    return raw;
}

// Goes through a scratch file because write_zip writes to a path. The bytes come back as a string
// so that a case can patch them before writing them to the path under test.
std::string zipped(const std::vector<RawPart>& parts) {
    const TempFolder scratch;
    write_zip(scratch / "x.zip", parts);
    return read_file(scratch / "x.zip");
}

// Writes little-endian, the byte order of zip headers: 40 becomes 28 00 00 00. It overwrites four
// bytes in place, so the archive keeps its length and its offsets stay right. The caller must make
// sure that at + 4 lies within the string.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian. Each byte goes through unsigned char first: where char is signed, a byte
// such as 0xFF would otherwise widen to -1 and set all the high bits of the result.
std::uint16_t get_u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Rewrites a 32-bit field that the local and central headers of `part` both
// carry, as a hostile or damaged archive would.
void patch_headers(std::string& zip, const std::string& part, std::size_t local_at, std::size_t central_at,
                   std::uint32_t value) {
    // The name sits after the fixed part of each header: 30 bytes in a local header, 46 in a
    // central one. The field to patch has a different offset in each, hence the two parameters.
    const struct {
        const char* signature;
        std::size_t field_at, name_length_at, name_at;
    } headers[] = {{"PK\x03\x04", local_at, 26, 30}, {"PK\x01\x02", central_at, 28, 46}};
    int patched = 0;
    for (const auto& header : headers) {
        // Scans for the signature byte by byte instead of following the directory. The four bytes
        // may also turn up inside compressed data; the name comparison below then drops them.
        for (std::size_t at = zip.find(header.signature); at != std::string::npos;
             at = zip.find(header.signature, at + 1)) {
            const std::uint16_t name_length = get_u16(zip, at + header.name_length_at);
            // Takes as many bytes as the header's own name length, so the whole name must match:
            // an entry "extra/10" is not taken for "extra/1".
            if (zip.compare(at + header.name_at, name_length, part) != 0) continue;
            put_u32(zip, at + header.field_at, value);
            ++patched;
        }
    }
    // One local and one central header must have matched. With fewer, the archive would contradict
    // itself and be refused for another reason than the one under test. ASSERT_EQ needs a function
    // returning void, and leaves only this function, not the test that called it.
    ASSERT_EQ(patched, 2) << "headers of " << part;
}

// Renames every entry called `from` to `to` (of the same length) in the
// local and central headers: libzip will not write two entries of one name.
void rename_entries(std::string& zip, const std::string& from, const std::string& to) {
    // The names are overwritten in place, so another length would make the name length fields and
    // every later offset wrong.
    ASSERT_EQ(from.size(), to.size());
    int renamed = 0;
    // Looks for the bare name, not for a header, so `from` must occur nowhere else in the archive.
    // A run of the letter q as long as a part name meets this.
    for (std::size_t at = zip.find(from); at != std::string::npos; at = zip.find(from, at + 1)) {
        zip.replace(at, to.size(), to);
        ++renamed;
    }
    // A third hit would mean that the placeholder also occurred in the data, and that the data has
    // been changed with it.
    ASSERT_EQ(renamed, 2) << "headers of " << from;
}

// A package whose line sheet has a second entry, holding other data, under
// `second_name`; the name is given as stored (case and all).
void with_second_line_sheet(const std::filesystem::path& path, const std::string& second_name) {
    // The original sheet2.xml says 1 in A5 and the added entry says 2, so the answer would depend
    // on which of the two a reader picks. The checksum covers the content and not the name, so
    // both entries stay intact after the renaming.
    auto parts = raw_xlsx_parts(valid_raw());
    const std::string placeholder(second_name.size(), 'q');
    parts.emplace_back(placeholder, raw_sheet_xml(R"(<row r="5"><c r="A5"><v>2</v></c></row>)"));
    std::string zip = zipped(parts);
    rename_entries(zip, placeholder, second_name);
    write_file(path, zip);
}

// The uncompressed size is at offset 22 of the local header and 24 of the central one. The data
// and the compressed size are left alone, so only the claim about the inflated length changes.
void declare_size(std::string& zip, const std::string& part, std::uint32_t size) {
    patch_headers(zip, part, 22, 24, size);
}

// The CRC-32 of the uncompressed data is at offset 14 of the local header and 16 of the central
// one.
void declare_crc(std::string& zip, const std::string& part, std::uint32_t crc) {
    patch_headers(zip, part, 14, 16, crc);
}

// The low half comes first. The high half is widened before the shift, because a uint16_t would be
// promoted to a signed int, which 0x8000 << 16 overflows.
std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(get_u16(bytes, at)) | (static_cast<std::uint32_t>(get_u16(bytes, at + 2)) << 16);
}

// The local header of `part`, which must be stored deflated.
std::size_t local_header_of(const std::string& zip, const std::string& part) {
    for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 1)) {
        if (zip.compare(at + 30, get_u16(zip, at + 26), part) == 0) {
            // Method 8 is deflate. A stored part would have no deflate block to damage, so the
            // test must not go on unnoticed. EXPECT is used because ASSERT cannot stand in a
            // function that returns a value.
            EXPECT_EQ(get_u16(zip, at + 8), 8) << part << " is not deflated";
            return at;
        }
    }
    // The failure is recorded here; the 0 only lets the caller run on, in a test that has already
    // failed.
    ADD_FAILURE() << "no local header for " << part;
    return 0;
}

// The first byte of the part's deflate data: 0xFF begins a block of the
// reserved type 3, which no inflater accepts.
void damage_deflate_data(std::string& zip, const std::string& part) {
    // The data starts after the 30 fixed bytes, the name and the extra field. Both lengths come
    // from the local header, as the extra field of the central header may differ. With a name of
    // 24 bytes and no extra field that is 54 bytes in.
    const std::size_t at = local_header_of(zip, part);
    zip[at + 30 + get_u16(zip, at + 26) + get_u16(zip, at + 28)] = static_cast<char>(0xFF);
}

// The text goes in as raw XML, so a case can pass rows and cells that no spreadsheet program would
// write. The general sheet stays as in valid_raw.
void with_line_sheet(const std::filesystem::path& path, const std::string& sheet_data) {
    RawWorkbook raw = valid_raw();
    raw.line_sheet_data = sheet_data;
    write_raw_xlsx(path, raw);
}

// Replaces the whole content of the part, XML declaration included, or adds the part when the
// package has none by that name.
void with_part(const std::filesystem::path& path, const std::string& part, const std::string& content) {
    auto parts = raw_xlsx_parts(valid_raw());
    bool replaced = false;
    for (auto& [name, bytes] : parts)
        if (name == part) bytes = content, replaced = true;
    if (!replaced) parts.emplace_back(part, content);
    write_zip(path, parts);
}

// Letters that do not compress, so that a long text is not mistaken for a zip bomb.
std::string incompressible_text(std::size_t length) {
    // A linear congruential generator with a fixed seed, so each run gives the same text; the
    // unsigned arithmetic wraps at 32 bits by definition. The letter comes from the top byte,
    // since the low bits of such a generator repeat quickly. Lowercase letters need no XML
    // escaping, and 26 of them carry about 4.7 bits each, so deflate cannot shrink the text to
    // much under 60%.
    std::string text(length, 'a');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 24) % 26);
    }
    return text;
}

// Fully expanded, lol2 is only six times "lol", 18 characters. The refusal must therefore come
// from the DOCTYPE itself and not from a limit on size. The string holds the XML declaration, so
// it has to come first in a part.
const std::string doctype_bomb =
    R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;">]>)";

// One damaged file: `make` writes it to the path it is given, and `expected` must occur in the
// message. Every message must also start with the file's path, which the test checks for all cases
// alike.
struct RefusalCase {
    const char* name;
    const char* file_name;
    std::function<void(const std::filesystem::path&)> make;  // leaves `path` alone for a missing file
    const char* expected;                                    // a piece of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. A failure then shows the name of the case instead of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// input_error_of opens the workbook and also walks its lines, so an error that shows only while
// the line sheet is being read counts too. An exception of another type is not caught there and
// fails the test.
TEST_P(Refusal, IsAnInputErrorNamingTheFile) {
    TempFolder folder;
    const auto path = folder / GetParam().file_name;
    GetParam().make(path);
    const std::string message = input_error_of(path);
    // rfind with position 0 can match only at the start, so this is a "starts with" check. The
    // space after the path makes sure that the full name is there.
    EXPECT_EQ(message.rfind("Het bestand " + path.string() + " ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// Files that are refused as a whole. The "xls extension" case holds a good .xlsx package, so only
// the name can give it away, and its capitals show that case does not matter. The old binary
// signature comes under an .xlsx name, so there the content must decide.
INSTANTIATE_TEST_SUITE_P(
    File, Refusal,
    ::testing::Values(
        RefusalCase{"missing file", "weg.xlsx", [](const auto&) {}, "kan niet geopend worden: het bestaat niet"},
        RefusalCase{"folder", "map.xlsx", [](const auto& p) { std::filesystem::create_directory(p); }, "is een map"},
        RefusalCase{"not a zip", "tekst.xlsx", [](const auto& p) { write_file(p, "Naam;Bedrag\nJanssens;100\n"); },
                    "is geen geldig Excel-bestand (.xlsx)"},
        RefusalCase{"empty file", "leeg.xlsx", [](const auto& p) { write_file(p, ""); },
                    "is geen geldig Excel-bestand (.xlsx)"},
        RefusalCase{"truncated zip", "half.xlsx",
                    [](const auto& p) {
                        // The central directory is at the end of a zip, so half a file has lost
                        // it, although its first local headers are still whole.
                        const std::string whole = zipped(raw_xlsx_parts(valid_raw()));
                        write_file(p, whole.substr(0, whole.size() / 2));
                    },
                    "is geen geldig Excel-bestand (.xlsx): het is beschadigd of onvolledig"},
        RefusalCase{"old binary signature", "oud.xlsx",
                    [](const auto& p) { write_file(p, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"); },
                    "oud Excel-bestand (.xls)"},
        RefusalCase{"xls extension", "oud.XLS", [](const auto& p) { write_raw_xlsx(p, valid_raw()); },
                    "is een oud Excel-bestand (.xls). Sla het in Excel op als .xlsx-werkmap"}));

// These are readable zips whose package is incomplete or whose XML is refused. Both broken XML
// cases expect the name of the part in the message, so that the user can see where the damage is.
INSTANTIATE_TEST_SUITE_P(
    Structure, Refusal,
    ::testing::Values(
        RefusalCase{"no workbook part", "geenwerkmap.xlsx",
                    [](const auto& p) { write_zip(p, {{"docProps/app.xml", "<Properties/>"}}); },
                    "xl/workbook.xml) ontbreekt"},
        RefusalCase{"one sheet only", "eenblad.xlsx",
                    [](const auto& p) {
                        RawWorkbook raw = valid_raw();
                        raw.workbook_xml =
                            R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                            R"(<sheets><sheet name="Algemeen" sheetId="1" r:id="rId1"/></sheets></workbook>)";
                        write_raw_xlsx(p, raw);
                    },
                    "maar één werkblad"},
        RefusalCase{"sheet part missing", "zonderblad.xlsx",
                    [](const auto& p) {
                        auto parts = raw_xlsx_parts(valid_raw());
                        // The part goes, but the workbook part and its relationships stay as they
                        // were and still point to it.
                        std::erase_if(parts, [](const RawPart& part) { return part.first == "xl/worksheets/sheet2.xml"; });
                        write_zip(p, parts);
                    },
                    "ontbreekt in het pakket"},
        RefusalCase{"broken line sheet XML", "kapot.xlsx",
                    [](const auto& p) { with_part(p, "xl/worksheets/sheet2.xml", "<worksheet><sheetData><row r=\"5\">"); },
                    "het onderdeel xl/worksheets/sheet2.xml bevat geen geldige XML"},
        RefusalCase{"broken workbook XML", "kapot2.xlsx",
                    [](const auto& p) { with_part(p, "xl/workbook.xml", "<workbook><sheets></workbook>"); },
                    "het onderdeel xl/workbook.xml bevat geen geldige XML"},
        RefusalCase{"DOCTYPE in a sheet", "dtd1.xlsx",
                    [](const auto& p) {
                        // What follows the DOCTYPE is a well-formed, empty sheet, so nothing else
                        // in this part can cause a syntax error.
                        with_part(p, "xl/worksheets/sheet1.xml", doctype_bomb + "<worksheet><sheetData/></worksheet>");
                    },
                    "DOCTYPE"},
        RefusalCase{"DOCTYPE in the workbook part", "dtd2.xlsx",
                    [](const auto& p) { with_part(p, "xl/workbook.xml", doctype_bomb + "<workbook/>"); }, "DOCTYPE"},
        RefusalCase{"DOCTYPE in the shared strings", "dtd3.xlsx",
                    [](const auto& p) {
                        RawWorkbook raw = valid_raw();
                        // The string uses the entity, so a reader that accepted the DOCTYPE would
                        // have to expand it here.
                        raw.shared_strings = doctype_bomb + "<sst><si><t>&lol2;</t></si></sst>";
                        write_raw_xlsx(p, raw);
                    },
                    "DOCTYPE"}));

// Two entries under one name leave it open which data is meant, so the package is refused instead
// of one being chosen. Part names in a package are compared without regard to case, hence the
// variant in capitals. The last case shows that the check covers all entries and not only the
// parts that are read.
INSTANTIATE_TEST_SUITE_P(
    DuplicateParts, Refusal,
    ::testing::Values(
        RefusalCase{"the line sheet twice under one name", "dubbel.xlsx",
                    [](const auto& p) { with_second_line_sheet(p, "xl/worksheets/sheet2.xml"); },
                    "twee keer het onderdeel xl/worksheets/sheet2.xml"},
        RefusalCase{"the line sheet again in capitals", "hoofdletters.xlsx",
                    [](const auto& p) { with_second_line_sheet(p, "XL/WORKSHEETS/SHEET2.XML"); },
                    "de onderdelen xl/worksheets/sheet2.xml en XL/WORKSHEETS/SHEET2.XML, die op hoofdletters na"},
        RefusalCase{"a part the reader never opens, twice", "typen.xlsx",
                    [](const auto& p) { with_second_line_sheet(p, "[Content_Types].xml"); },
                    "twee keer het onderdeel [Content_Types].xml"}));

// The row and column cases go one step past the last cell, XFD1048576: row 1048577, column XFE
// (16385), and a row or cell without r, which takes the place after the one before it and so lands
// outside the sheet.
INSTANTIATE_TEST_SUITE_P(
    Limits, Refusal,
    ::testing::Values(
        RefusalCase{"declared size beyond the sheet limit", "groot.xlsx",
                    [](const auto& p) {
                        std::string zip = zipped(raw_xlsx_parts(valid_raw()));
                        // 0xF0000000 bytes is 3840 MiB, over the limit of 2048, while the real
                        // part is tiny: the declared size alone must be enough. It stays below
                        // 0xFFFFFFFF, the value that would send a reader to a zip64 field.
                        declare_size(zip, "xl/worksheets/sheet2.xml", 0xF0000000u);
                        write_file(p, zip);
                    },
                    "meer dan 2048 MiB"},
        RefusalCase{"declared sizes together beyond the total limit", "samen.xlsx",
                    [](const auto& p) {
                        auto parts = raw_xlsx_parts(valid_raw());
                        // Three parts are needed: two of 3840 MiB make 7680, still under 8192, and
                        // three make 11520.
                        for (const char* name : {"extra/1", "extra/2", "extra/3"}) parts.emplace_back(name, "x");
                        std::string zip = zipped(parts);
                        // Parts that are never read, each declaring 3.75 GiB: together beyond the total.
                        for (const char* name : {"extra/1", "extra/2", "extra/3"}) declare_size(zip, name, 0xF0000000u);
                        write_file(p, zip);
                    },
                    "pakt uit tot meer dan 8192 MiB"},
        RefusalCase{"inflates beyond its declared size", "gelogen.xlsx",
                    [](const auto& p) {
                        std::string zip = zipped(raw_xlsx_parts(valid_raw()));
                        // The row of valid_raw alone is 39 characters, so the sheet around it
                        // brings the part well over 40 bytes. Only the part name is expected here,
                        // not the wording.
                        declare_size(zip, "xl/worksheets/sheet2.xml", 40);
                        write_file(p, zip);
                    },
                    "xl/worksheets/sheet2.xml"},
        RefusalCase{"checksum that does not match", "crc.xlsx",
                    [](const auto& p) {
                        std::string zip = zipped(raw_xlsx_parts(valid_raw()));
                        const std::string part = "xl/worksheets/sheet2.xml";
                        // Flipping one bit of the stored checksum gives a wrong value whatever the
                        // right one is. The data still inflates to its declared length, so only
                        // the comparison at the end can notice.
                        declare_crc(zip, part, get_u32(zip, local_header_of(zip, part) + 14) ^ 1u);
                        write_file(p, zip);
                    },
                    "xl/worksheets/sheet2.xml kan niet uitgepakt worden"},
        RefusalCase{"deflate data that is no deflate stream", "stroom.xlsx",
                    [](const auto& p) {
                        std::string zip = zipped(raw_xlsx_parts(valid_raw()));
                        // Here the sizes and the checksum stay right and the stream itself is
                        // invalid from its first block.
                        damage_deflate_data(zip, "xl/worksheets/sheet2.xml");
                        write_file(p, zip);
                    },
                    "xl/worksheets/sheet2.xml kan niet uitgepakt worden"},
        RefusalCase{"damaged shared strings", "strings.xlsx",
                    [](const auto& p) {
                        RawWorkbook raw = valid_raw();
                        // No cell of valid_raw refers to a shared string, so the damage must be
                        // reported even though no value depends on it.
                        raw.shared_strings = raw_shared_strings({"Janssens", "Peeters"});
                        std::string zip = zipped(raw_xlsx_parts(raw));
                        damage_deflate_data(zip, "xl/sharedStrings.xml");
                        write_file(p, zip);
                    },
                    "xl/sharedStrings.xml kan niet uitgepakt worden"},
        RefusalCase{"inflates short of its declared size", "kort.xlsx",
                    [](const auto& p) {
                        std::string zip = zipped(raw_xlsx_parts(valid_raw()));
                        const std::string part = "xl/worksheets/sheet2.xml";
                        // Offset 22 is the uncompressed size. The stream ends normally ten bytes
                        // before the declared end, with a checksum that fits the data it does
                        // hold.
                        declare_size(zip, part, get_u32(zip, local_header_of(zip, part) + 22) + 10);
                        write_file(p, zip);
                    },
                    "xl/worksheets/sheet2.xml kan niet uitgepakt worden"},
        RefusalCase{"zip bomb ratio", "bom.xlsx",
                    [](const auto& p) {
                        // 4 << 20 is 4 MiB of spaces, far below the size limit and harmless as
                        // XML. Deflate packs them at up to about 1000 to 1, so the part takes only
                        // a few KiB and the ratio is what stands out.
                        with_line_sheet(p, R"(<row r="5"><c r="A5"><v>1</v></c></row>)" + std::string(4 << 20, ' '));
                    },
                    "zip-bom"},
        RefusalCase{"too many entries", "veel.xlsx",
                    [](const auto& p) {
                        auto parts = raw_xlsx_parts(valid_raw());
                        // The extra parts alone reach exactly 10000; the package's own parts take
                        // it over. They are empty, so no limit on size or ratio comes into play.
                        for (int i = 0; i < 10'000; ++i) parts.emplace_back("extra/" + std::to_string(i), "");
                        write_zip(p, parts);
                    },
                    "onderdelen, meer dan 10000"},
        RefusalCase{"row beyond the sheet", "rij.xlsx",
                    [](const auto& p) { with_line_sheet(p, R"(<row r="1048577"><c><v>1</v></c></row>)"); },
                    "ongeldig nummer (1048577)"},
        RefusalCase{"row without r beyond the sheet", "rij2.xlsx",
                    [](const auto& p) { with_line_sheet(p, R"(<row r="1048576"/><row><c><v>1</v></c></row>)"); },
                    "na de laatste rij 1048576"},
        RefusalCase{"column beyond XFD", "kolom.xlsx",
                    [](const auto& p) { with_line_sheet(p, R"(<row r="5"><c r="XFE5"><v>1</v></c></row>)"); },
                    "ongeldige verwijzing (XFE5)"},
        RefusalCase{"cell without r beyond XFD", "kolom2.xlsx",
                    [](const auto& p) { with_line_sheet(p, R"(<row r="5"><c r="XFD5"/><c><v>1</v></c></row>)"); },
                    "voorbij de laatste kolom XFD"},
        RefusalCase{"cell text beyond 1 MiB", "lang.xlsx",
                    [](const auto& p) {
                        // (1 << 20) + 1 is 1048577 letters, one byte past 1 MiB. Spaces or one
                        // repeated letter would trip the ratio check instead.
                        with_line_sheet(p, R"(<row r="5"><c r="A5" t="inlineStr"><is><t>)" + incompressible_text((1 << 20) + 1) +
                                               "</t></is></c></row>");
                    },
                    "cel A5"},
        RefusalCase{"shared string beyond 1 MiB", "lang2.xlsx",
                    [](const auto& p) {
                        RawWorkbook raw = valid_raw();
                        // The long text is the second string, after a short one that is fine, so
                        // the length has to be checked for more than the first.
                        raw.shared_strings = raw_shared_strings({"kort", incompressible_text((1 << 20) + 1)});
                        write_raw_xlsx(p, raw);
                    },
                    "xl/sharedStrings.xml bevat een tekst van meer dan 1 MiB"},
        RefusalCase{"nesting too deep", "diep.xlsx",
                    [](const auto& p) {
                        std::string deep;
                        // The tags are balanced, so the XML is well formed and only its depth, 300
                        // plus the sheet's own elements, goes past 256.
                        for (int i = 0; i < 300; ++i) deep += "<a>";
                        for (int i = 0; i < 300; ++i) deep += "</a>";
                        with_line_sheet(p, R"(<row r="5"><c r="A5"><v>1</v></c></row>)" + deep);
                    },
                    "dieper genest dan 256"}));

}  // namespace
}  // namespace fiche::test
