// A realistic 2026 declaration from workbook cells to the file: checked line
// by line with an independent validator (python3-jsonschema) against the
// official schemas, its references, keys and amounts, and its repeatability.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "declaration/jsonl/jsonl_writer.h"
#include "declaration/jsonl/workbook_mapping.h"
#include "tests/jsonl/jsonl_fixture.h"
#include "tests/support/temp_folder.h"

namespace fiche::jsonl {
namespace {

using namespace test;

// The outcome of one run: the whole file as text, the failures of mapping and writing in the order
// they arose, and the summary given at closing.
struct Written {
    std::string bytes;
    Failures failures;
    WriterSummary summary;
};

// Takes the cells through the mapping and the writer in the order the writer is used here: open,
// fiches, closing checks, deletions, close. Failures are collected and do not stop the run, so a
// caller must look at them before relying on the bytes.
Written write_declaration(const std::vector<CellValue>& general, const std::vector<Line>& lines,
                          const std::vector<CellValue>& deletions, std::size_t memory_limit = JsonlWriter::default_memory_limit) {
    Written out;
    const auto keep = [&](Failures failures) {
        out.failures.insert(out.failures.end(), failures.begin(), failures.end());
    };
    const MappedGeneral mapped = map_general_data(general);
    keep(mapped.failures);
    SchemaSet schemas;
    // The writer hands over its output in pieces; appending them in order of arrival makes up the
    // file.
    JsonlWriter writer([&](std::string_view bytes) { out.bytes.append(bytes); }, schemas, memory_limit);
    keep(writer.open(mapped.data));
    // One mapper serves all lines and the deletions. A new one per line could not know that a
    // beneficiary came before.
    LineMapper mapper(mapped.data.debtor.cbein);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line is workbook row 5 and has number 1, so index 2 becomes row 7 with number
        // 3.
        MappedFiche fiche = mapper.map_line(lines[i].cells, static_cast<std::int64_t>(i) + 5, static_cast<std::int64_t>(i) + 1);
        keep(fiche.failures);
        keep(writer.add_fiche(fiche.fiche));
    }
    keep(writer.finish_checks());
    for (std::size_t i = 0; i < deletions.size(); ++i) {
        MappedDeletion deletion = mapper.map_deletion(deletions[i], static_cast<std::int64_t>(i) + deletion_first_row);
        keep(deletion.failures);
        // An empty deletion cell maps to an empty key and is passed over, so gaps in the column
        // produce no line.
        if (!deletion.deletion.key.empty()) {
            keep(writer.add_deletion(deletion.deletion));
        }
    }
    out.summary = writer.close();
    return out;
}

// Six lines whose order matters: the tests address fiches by index, where index 0 is row 5 and
// index 5 is row 10.
std::vector<Line> realistic_lines() {
    Line first = belgian_person();  // row 5
    // S equals the sum of the amounts expected for this row: 1234.56 + 500 + 0.30 + 25 = 1759.86.
    // The 500 is not set here but comes with belgian_person. P carries binary noise on purpose, to
    // be written as 0.3.
    first.set("N", real(1234.56)).set("P", real(0.1 + 0.2)).set("Q", txt("maaltijdcheques")).set("R", num(25))
        .set("S", real(1759.86)).set("Z", txt("architect"));
    // Starts from the same person so that both rows share one resource while their keys end in 1
    // and 2.
    Line second = belgian_person();  // row 6: the same beneficiary again
    second.set("O", num(100));
    // Built from an empty line, so only these cells are filled. The quotes in X have to be escaped
    // in the JSON and come back unchanged.
    Line company;  // row 7
    company.set("A", txt("0123456749")).set("C", num(2)).set("D", txt("Bouwbedrijf Vermeulen NV"))
        .set("F", txt("Industrieweg 5")).set("G", num(2000)).set("H", txt("Antwerpen")).set("I", num(0))
        .set("O", real(2500.75)).set("X", txt("factuur 2026/17 \"dringend\""));
    // The spaces in M must be gone from the file, where the number reads FR123456789. The amounts
    // add up to 800 + 150.50 = 950.50.
    Line foreigner;  // row 8: no national number, a fiscal identification
    foreigner.set("C", num(1)).set("D", txt("Dupont")).set("E", txt("Pierre")).set("F", txt("Rue de Rivoli 10"))
        .set("H", txt("Paris")).set("I", num(111)).set("J", txt("75001")).set("K", date(1970, 1, 2))
        .set("L", txt("Lyon")).set("M", txt("FR 123 456 789")).set("O", num(800)).set("T", real(150.5));
    // The amount in V is an explicit zero, which must be written as 0; an empty cell would leave
    // the zone out.
    Line nihil;  // row 9
    nihil.set("A", txt("90020199703")).set("C", num(1)).set("D", txt("Peeters")).set("E", txt("Ann"))
        .set("F", txt("Dorpsplein 3")).set("G", num(3000)).set("H", txt("Leuven")).set("I", num(0))
        .set("V", num(0)).set("W", num(1));
    // The dots in B disappear in the file, and the text in Y takes the place of the generated key.
    Line own_key;  // row 10: a Dutch resident with an enterprise number, own key, correction
    own_key.set("B", txt("0765.432.109")).set("C", num(1)).set("D", txt("de Vries")).set("E", txt("Anna"))
        .set("F", txt("Keizersgracht 100")).set("H", txt("Amsterdam")).set("I", num(129)).set("J", txt("1015 AA"))
        .set("U", real(99.99)).set("Y", txt("eigen-2026-0001")).set("Z", txt("trainer")).set("AA", num(1));
    return {first, second, company, foreigner, nihil, own_key};
}

// A key of an earlier income year, then an empty cell that must not add a line.
const std::vector<CellValue> realistic_deletions = {txt("0412345678-2025-28150-nn85073100155-1"), CellValue()};

// Cuts at each line feed and leaves the line feed out: "a\nb\n" gives "a" and "b", with start
// ending at 4, the size. Text without a closing line feed is not returned but fails the check
// below, which is non-fatal because a fatal one cannot be used in a function that returns a value.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, bytes.size()) << "text after the last line end";
    return lines;
}

// The text of a number member as written, e.g. "2060" -> "1234.56".
std::string number_text(const std::string& line, const std::string& zone) {
    // Quotes and colon belong to the marker, so the same digits inside a key or another text do
    // not match.
    const std::string marker = "\"" + zone + "\":";
    const auto at = line.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto from = at + marker.size();
    // A number ends at the comma before the next member, or at the brace when it is the last one.
    // A text value with a comma would be cut short, so this suits numbers only.
    return line.substr(from, line.find_first_of(",}", from) - from);
}

// Writes the declaration afresh for each test and keeps it in three forms: raw bytes, lines of
// text and parsed objects. The text is needed beside the objects because parsing loses how a
// number was written.
class RealisticDeclaration : public testing::Test {
protected:
    void SetUp() override {
        written_ = write_declaration(general_cells(), realistic_lines(), realistic_deletions);
        // Reported without stopping, so all failures of the sample show up together with the
        // checks that suffer from them.
        for (const auto& f : written_.failures) {
            ADD_FAILURE() << f.messages.at(0);
        }
        lines_ = lines_of(written_.bytes);
        for (const auto& line : lines_) {
            // Throws on a line that is not JSON, which GoogleTest reports as a failure of the
            // test.
            objects_.push_back(nlohmann::json::parse(line));
        }
    }

    std::vector<nlohmann::json> fiches() const {
        std::vector<nlohmann::json> out;
        for (const auto& o : objects_) {
            // The object is const here, so operator[] requires the member to exist: a line without
            // $s would break this lookup rather than be skipped.
            if (o["$s"] == "urn:f:d:2026:50:2") out.push_back(o);
        }
        return out;
    }

    Written written_;
    // Runs parallel to objects_: the same index is the same line.
    std::vector<std::string> lines_;
    std::vector<nlohmann::json> objects_;
};

TEST_F(RealisticDeclaration, EveryLineValidatesWithAnIndependentValidator) {
    fiche::test::TempFolder folder;
    const auto file = folder / "fiches.jsonl";
    fiche::test::write_file(file, written_.bytes);
    // Beside it, the same file with a third decimal in one amount: the
    // validator must refuse that one, or its silence would prove nothing.
    std::string spoiled = written_.bytes;
    const auto at = spoiled.find("\"2061\":500,");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of the text searched for, comma included, so the next member stays intact.
    spoiled.replace(at, 11, "\"2061\":500.001,");
    const auto spoiled_file = folder / "spoiled.jsonl";
    fiche::test::write_file(spoiled_file, spoiled);

    // The single quotes keep paths with spaces whole. Error output goes into the same file, so a
    // missing interpreter or module shows up in the report instead of passing unseen.
    const std::string command = "python3 '" + std::string(FICHE_SOURCE_DIR) + "/tests/jsonl/validate_jsonl.py' '" +
                                FICHE_SOURCE_DIR + "/declaration/jsonl/schemas' '" + file.string() + "' '" +
                                spoiled_file.string() + "' >'" + (folder / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string report = fiche::test::read_file(folder / "out.txt");
    // The spoiled file must make the command fail. That the good file passed follows from the next
    // check, which allows no other text in the report.
    EXPECT_NE(status, 0) << report;
    EXPECT_EQ(report, spoiled_file.string() + ": line 8: ['2061'] Decimal('500.001') is not a multiple of 0.01\n");
}

TEST_F(RealisticDeclaration, ResourcesFirstThenFichesThenDeletions) {
    ASSERT_EQ(objects_.size(), 14u);  // contact, declaring party, 5 beneficiaries, 6 fiches, 1 deletion
    std::vector<std::string> kinds;
    for (const auto& o : objects_) {
        kinds.push_back(o["$s"].get<std::string>());
    }
    // Beneficiaries stand in order of first appearance: rows 5, 7, 8, 9 and 10, with row 7 as the
    // organisation. Row 6 adds none, as its person is already there.
    const std::vector<std::string> expected = {
        "urn:r:d:c:1", "urn:r:d:o:1", "urn:r:d:p:1", "urn:r:d:o:1", "urn:r:d:p:1", "urn:r:d:p:1", "urn:r:d:p:1",
        "urn:f:d:2026:50:2", "urn:f:d:2026:50:2", "urn:f:d:2026:50:2", "urn:f:d:2026:50:2", "urn:f:d:2026:50:2",
        "urn:f:d:2026:50:2", "urn:f:x:1"};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(written_.summary.resource_lines, 7);
    EXPECT_EQ(written_.summary.fiche_lines, 6);
    EXPECT_EQ(written_.summary.deletion_lines, 1);
    // The three bytes are the UTF-8 byte order mark, which must not precede the first object.
    EXPECT_FALSE(written_.bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(written_.bytes.find('\r'), std::string::npos);
}

TEST_F(RealisticDeclaration, EveryReferencePointsAtAnEarlierResourceOfTheRightKind) {
    std::map<std::string, std::string> resources;  // key -> $s
    int fiches_seen = 0;
    for (const auto& o : objects_) {
        const std::string s = o["$s"];
        if (s.starts_with("urn:r:")) {
            // Filled while walking down the file, so a reference to a resource further on is not
            // found and fails.
            resources.emplace(o["k"].get<std::string>(), s);
        } else if (s == "urn:f:d:2026:50:2") {
            ++fiches_seen;
            ASSERT_TRUE(resources.contains(o["b"])) << o.dump();
            EXPECT_EQ(resources.at(o["c"]), "urn:r:d:c:1") << o.dump();
            EXPECT_EQ(resources.at(o["d"]), "urn:r:d:o:1") << o.dump();
        }
    }
    EXPECT_EQ(fiches_seen, 6);
    // Row 7 is a legal person, the others natural persons.
    const auto all = fiches();
    // Index 2 is row 7.
    EXPECT_EQ(resources.at(all[2]["b"]), "urn:r:d:o:1");
    EXPECT_EQ(resources.at(all[3]["b"]), "urn:r:d:p:1");
    EXPECT_EQ(all[0]["b"], all[1]["b"]);  // one resource for the beneficiary of rows 5 and 6
}

TEST_F(RealisticDeclaration, KeysAreUniqueAndFollowTheScheme) {
    std::set<std::string> keys;
    for (const auto& o : objects_) {
        // insert reports false for a key seen before. The set spans resources, fiches and
        // deletions alike, so a clash between kinds fails too.
        EXPECT_TRUE(keys.insert(o["k"].get<std::string>()).second) << o["k"];
    }
    const auto all = fiches();
    // The key joins the debtor's number, the income year, 28150, the beneficiary's number with its
    // prefix, and a count per beneficiary. Rows 5 and 6 therefore differ in the last digit only.
    EXPECT_EQ(all[0]["k"], "0412345678-2026-28150-nn85073100155-1");
    EXPECT_EQ(all[1]["k"], "0412345678-2026-28150-nn85073100155-2");
    EXPECT_EQ(all[2]["k"], "0412345678-2026-28150-kbo0123456749-1");
    EXPECT_EQ(all[5]["k"], "eigen-2026-0001");
    EXPECT_EQ(all[0]["c"], "0412345678-2026-contact");
    EXPECT_EQ(all[0]["d"], "0412345678-2026-schuldenaar");
    // Taken over from the cell as it stands, including its 2025, not rebuilt for the year being
    // declared.
    EXPECT_EQ(objects_.back()["k"], "0412345678-2025-28150-nn85073100155-1");
}

TEST_F(RealisticDeclaration, AmountsEqualTheWorkbookToTheCent) {
    // Row by row, the amount zones written and their text; a zone not listed
    // must be absent (empty cells are left out, 2064 is never written).
    const std::vector<std::map<std::string, std::string>> expected = {
        {{"2060", "1234.56"}, {"2061", "500"}, {"2062", "0.3"}, {"2063", "25"}},
        {{"2061", "100"}},
        {{"2061", "2500.75"}},
        {{"2061", "800"}, {"2066", "150.5"}},
        {{"2065", "0"}},
        {{"2067", "99.99"}},
    };
    const auto all = fiches();
    // Fatal, because the loop below advances through the expected rows by index without a bound of
    // its own.
    ASSERT_EQ(all.size(), expected.size());
    const std::vector<std::string> zones = {"2060", "2061", "2062", "2063", "2064", "2065", "2066", "2067", "2068"};
    std::size_t fiche_index = 0;
    for (const auto& line : lines_) {
        if (line.find("urn:f:d:2026:50:2") == std::string::npos) continue;
        const auto& want = expected[fiche_index++];
        for (const auto& zone : zones) {
            const auto it = want.find(zone);
            // Compares the text, so that 500.0 or a trail of binary digits would fail where a
            // parsed number might pass. An absent zone gives an empty text on both sides.
            EXPECT_EQ(number_text(line, zone), it == want.end() ? "" : it->second) << line;
        }
    }
    // The total in cents, row by row. The first is 123456 + 50000 + 30 + 2500 = 175986 and the
    // fourth 80000 + 15050 = 95050; the row with the explicit zero adds nothing.
    EXPECT_EQ(written_.summary.total_cents, 175986 + 10000 + 250075 + 95050 + 0 + 9999);
}

TEST_F(RealisticDeclaration, ZonesAndResourcesCarryTheLineValues) {
    const auto all = fiches();
    EXPECT_EQ(all[0]["2010"], "1");
    EXPECT_EQ(all[0]["2103"], "maaltijdcheques");
    EXPECT_EQ(all[0]["2107"], "architect");
    EXPECT_FALSE(all[0].contains("2031"));
    EXPECT_EQ(all[2]["2099"], "factuur 2026/17 \"dringend\"");
    EXPECT_EQ(all[4]["2031"], "1");
    EXPECT_EQ(all[5]["2010"], "6");
    EXPECT_EQ(all[5]["2205"], "3");
    EXPECT_FALSE(all[4].contains("2205"));

    // Positions follow the order of the file: contact, debtor, then the beneficiaries from index
    // 2. Adding a beneficiary earlier in the sample shifts the later ones.
    const nlohmann::json& contact = objects_[0];
    EXPECT_EQ(contact["p"], (nlohmann::json{{"l", "+3292345678"}}));
    EXPECT_EQ(contact["l"], "fr");
    const nlohmann::json& debtor = objects_[1];
    EXPECT_EQ(debtor["i"]["cbein"], "0412345678");
    EXPECT_EQ(debtor["a"]["l"], "150");
    const nlohmann::json& person = objects_[2];
    // Compares the whole object, so a second identification beside the national number would fail
    // as well.
    EXPECT_EQ(person["i"], (nlohmann::json{{"ssin", "85073100155"}}));
    EXPECT_EQ(person["bd"], "1985-07-31");
    const nlohmann::json& foreigner = objects_[4];
    EXPECT_EQ(foreigner["i"], (nlohmann::json{{"tin", "FR123456789"}}));
    EXPECT_EQ(foreigner["a"], (nlohmann::json{{"s", "Rue de Rivoli 10"}, {"p", "75001"}, {"c", "Paris"}, {"l", "111"}}));
    const nlohmann::json& dutch = objects_[6];
    EXPECT_EQ(dutch["i"], (nlohmann::json{{"cbein", "0765432109"}}));
    EXPECT_EQ(dutch["a"]["l"], "129");
}

TEST_F(RealisticDeclaration, ASecondWriteIsByteIdenticalAlsoWhenTheFichesGoThroughATemporaryFile) {
    // Each call has its own mapper and writer, so equal bytes mean that nothing from the earlier
    // run, the clock or chance enters the file.
    EXPECT_EQ(write_declaration(general_cells(), realistic_lines(), realistic_deletions).bytes, written_.bytes);
    // A limit of 100 bytes sends every fiche line to disk.
    EXPECT_EQ(write_declaration(general_cells(), realistic_lines(), realistic_deletions, 100).bytes, written_.bytes);
}

}  // namespace
}  // namespace fiche::jsonl
