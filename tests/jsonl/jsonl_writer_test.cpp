// The writer's guard rails: a line that breaks its schema, a beneficiary that
// comes back with other data, a key used twice, calls out of order; and the
// schema check itself.

#include <gtest/gtest.h>

#include <stdexcept>

#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/jsonl_writer.h"
#include "declaration/jsonl/schema_check.h"

namespace fiche::jsonl {
namespace {

// The smallest general data that open accepts in these tests. The first names and the mobile
// number stay empty, so each passing test also shows that a contact may go without them.
// AnUnusableDeclaringPartyWritesNothing spoils a copy of it.
GeneralData general() {
    GeneralData g;
    g.contact = Contact{"c", {}, {"Peeters"}, "a@b.be", "+3292345678", "", "nl"};
    g.debtor = Debtor{"d", "Toekomst", "0412345678", Address{"Kerkstraat 1", "9000", "Gent", "150"}};
    return g;
}

// A fiche whose name, national number and address are the same on each call. Two calls with one
// beneficiary key therefore describe one and the same beneficiary, and a test that wants a
// conflict must change a member itself.
Fiche fiche_at(std::int64_t row, std::string key, std::string beneficiary_key) {
    Fiche f;
    f.row = row;
    f.key = std::move(key);
    f.beneficiary.key = std::move(beneficiary_key);
    f.beneficiary.name = "Janssens";
    f.beneficiary.ssin = "85073100155";
    f.beneficiary.address = Address{"Straat 1", "9000", "Gent", "150"};
    // Row 5 counts as the first line, so row 5 gets sequence 1 and row 9 gets sequence 5.
    f.zones.sequence = std::to_string(row - 4);
    // In cents: 12.50 euros. Two accepted fiches give the total of 2500 that is checked below.
    f.zones.fees = 1250;
    return f;
}

// Gives each test a fresh writer whose output is gathered in bytes_. The writer is declared last
// because members are built in order of declaration and its initializer uses schemas_; it is also
// destroyed first, while the string its callback appends to still exists.
class WriterTest : public testing::Test {
protected:
    SchemaSet schemas_;
    std::string bytes_;
    JsonlWriter writer_{[this](std::string_view b) { bytes_.append(b); }, schemas_};
};

TEST_F(WriterTest, LinesThatBreakTheirSchemaAreFailuresNamingTheirRowsAndNoFicheIsWritten) {
    // The lines are judged on the check's thread: the failures come at the
    // end, in row order, and then no fiche line is written (the caller
    // refuses the whole declaration).
    ASSERT_TRUE(writer_.open(general()).empty());
    // The country has two digits instead of three. add_fiche still returns no failure, because the
    // schema verdict comes later.
    Fiche bad_beneficiary = fiche_at(7, "f7", "p7");
    bad_beneficiary.beneficiary.address.country = "15";
    EXPECT_TRUE(writer_.add_fiche(bad_beneficiary).empty());
    // Here the beneficiary is good and the fiche is bad, so the second failure must speak of the
    // fiche and carry its schema id.
    Fiche negative = fiche_at(8, "f8", "p8");
    negative.zones.costs = -1;
    EXPECT_TRUE(writer_.add_fiche(negative).empty());
    EXPECT_TRUE(writer_.add_fiche(fiche_at(9, "f9", "p9")).empty());

    // Collects the verdicts of the lines added so far. Three fiches were added and two lines are
    // bad, so row 9 must not appear among the failures.
    const Failures failures = writer_.finish_checks();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].sheet, 1);
    EXPECT_EQ(failures[0].row, 7);
    // A schema judges a line as a whole, so the failure names no single column.
    EXPECT_EQ(failures[0].column, whole_row);
    EXPECT_TRUE(failures[0].messages[0].starts_with("rij 7: de verkrijger voldoet niet aan het schema urn:r:d:p:1:"))
        << failures[0].messages[0];
    EXPECT_EQ(failures[1].row, 8);
    EXPECT_TRUE(failures[1].messages[0].starts_with("rij 8: de fiche voldoet niet aan het schema urn:f:d:2026:50:2:"))
        << failures[1].messages[0];

    // Closing is allowed after failures, provided that finish_checks has run. The good fiche of
    // row 9 is held back together with the bad ones.
    const WriterSummary summary = writer_.close();
    EXPECT_EQ(summary.fiche_lines, 0);
    // The fiche keys differ from the beneficiary keys p7 to p9, so a beneficiary line in the
    // output cannot be mistaken for a fiche line.
    for (const char* key : {"f7", "f8", "f9"}) EXPECT_EQ(bytes_.find(key), std::string::npos) << key;
}

// Unlike fiche lines, the contact is judged inside open itself: the failure comes back from that
// call, before a single byte reaches the callback.
TEST_F(WriterTest, AnUnusableDeclaringPartyWritesNothing) {
    GeneralData g = general();
    g.contact.email = "";
    const Failures failures = writer_.open(g);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].sheet, 0);
    EXPECT_TRUE(failures[0].messages[0].starts_with("Blad Algemeen: de contactpersoon voldoet niet"));
    EXPECT_TRUE(bytes_.empty());
}

TEST_F(WriterTest, OneResourcePerBeneficiaryAndADifferentOneUnderTheSameKeyIsRefused) {
    ASSERT_TRUE(writer_.open(general()).empty());
    ASSERT_TRUE(writer_.add_fiche(fiche_at(5, "f5", "p")).empty());
    ASSERT_TRUE(writer_.add_fiche(fiche_at(6, "f6", "p")).empty());
    // Same key as rows 5 and 6 but another street. The comparison is with the first use of the
    // key, so the message names row 5 and not row 6.
    Fiche moved = fiche_at(9, "f9", "p");
    moved.beneficiary.address.street = "Straat 2";
    const Failures failures = writer_.add_fiche(moved);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].row, 9);
    EXPECT_NE(failures[0].messages[0].find("staat ook op rij 5 maar met andere gegevens"), std::string::npos);
    // The refusal was already returned by add_fiche and is not reported again here. The two
    // accepted fiches stay valid and are written.
    EXPECT_TRUE(writer_.finish_checks().empty());
    const WriterSummary summary = writer_.close();
    // Contact, debtor and one beneficiary: the second fiche with key p adds no resource line, and
    // neither does the refused one.
    EXPECT_EQ(summary.resource_lines, 3);
    EXPECT_EQ(summary.fiche_lines, 2);
    EXPECT_EQ(summary.total_cents, 2500);
}

// The beneficiary is the same in both fiches, so the failure can come only from the fiche key. It
// is found during the call, without waiting for finish_checks.
TEST_F(WriterTest, AFicheKeyUsedTwiceNamesBothRows) {
    ASSERT_TRUE(writer_.open(general()).empty());
    ASSERT_TRUE(writer_.add_fiche(fiche_at(5, "same", "p")).empty());
    const Failures failures = writer_.add_fiche(fiche_at(11, "same", "p"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].messages[0], "rij 11: sleutel same komt ook voor op rij 5; elke sleutel mag maar eenmaal in de aangifte staan");
}

TEST_F(WriterTest, TextThatIsNotUtf8IsAFailureNotACrash) {
    ASSERT_TRUE(writer_.open(general()).empty());
    Fiche f = fiche_at(5, "f5", "p");
    // 0xC3 opens a two-byte character, but the bracket after it is no continuation byte. The JSON
    // library throws on such text, and the writer has to turn that into a failure of the row.
    f.zones.comment = "\xC3(";
    const Failures failures = writer_.add_fiche(f);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].messages[0].find("UTF-8"), std::string::npos);
}

// The order the writer demands is open once, add lines, finish_checks, then close. Each wrong call
// throws std::logic_error and leaves the writer usable, since the right calls in between still
// succeed.
TEST_F(WriterTest, CallsOutOfOrderFailLoudly) {
    EXPECT_THROW(writer_.add_fiche(fiche_at(5, "f5", "p")), std::logic_error);
    EXPECT_THROW(writer_.close(), std::logic_error);
    ASSERT_TRUE(writer_.open(general()).empty());
    EXPECT_THROW(writer_.open(general()), std::logic_error);
    EXPECT_THROW(writer_.close(), std::logic_error);  // before the checks are finished
    EXPECT_TRUE(writer_.finish_checks().empty());
    EXPECT_THROW(writer_.add_fiche(fiche_at(5, "f5", "p")), std::logic_error);
    writer_.close();
    EXPECT_THROW(writer_.add_deletion(Deletion{2, "x"}), std::logic_error);
}

// The ids are compared as a list, so their ascending order is part of what is checked.
TEST(SchemaCheck, KnowsTheFiveLineSchemas) {
    SchemaSet schemas;
    EXPECT_EQ(schemas.schema_ids(), (std::vector<std::string>{"urn:f:d:2026:50:2", "urn:f:x:1", "urn:r:d:c:1",
                                                              "urn:r:d:o:1", "urn:r:d:p:1"}));
}

// Amounts are judged as whole cents because decimal steps are inexact in doubles: 0.29 * 100 gives
// 28.999999999999996, so a valid 29 cents could fail a test for steps of 0.01.
TEST(SchemaCheck, JudgesAmountsInCentsExactly) {
    SchemaSet schemas;
    nlohmann::json line = {{"$s", "urn:f:d:2026:50:2"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"k", "k"}};
    for (const std::int64_t cents : {0LL, 1LL, 29LL, 1250LL, 123456789LL, 999999999999999LL}) {
        line["2060"] = cents;
        EXPECT_TRUE(schemas.problems(line).empty()) << cents;
    }
    line["2060"] = -1;
    EXPECT_FALSE(schemas.problems(line).empty());
    line["2060"] = 12.5;  // a fraction of a cent
    EXPECT_FALSE(schemas.problems(line).empty());
    line["2060"] = "12";
    EXPECT_FALSE(schemas.problems(line).empty());
}

TEST(SchemaCheck, RefusesWhatTheOfficialSchemasRefuse) {
    SchemaSet schemas;
    const nlohmann::json fiche = {{"$s", "urn:f:d:2026:50:2"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"k", "k"}};
    EXPECT_TRUE(schemas.problems(fiche).empty());
    // Each member is added alone to a fiche that has just passed, so the refusal can be due only
    // to that member.
    for (const auto& [member, value] : std::vector<std::pair<std::string, nlohmann::json>>{
             {"2031", "2"}, {"2205", "1"}, {"2059", 1}, {"x", "y"}}) {
        nlohmann::json bad = fiche;
        bad[member] = value;
        EXPECT_FALSE(schemas.problems(bad).empty()) << member;
    }
    nlohmann::json missing = fiche;
    missing.erase("k");
    EXPECT_FALSE(schemas.problems(missing).empty());

    // The digits after the year read month 13, which no date of birth has. The next line breaks
    // the date in another way: 30 February has the right form but is no calendar date.
    EXPECT_FALSE(schemas.problems({{"$s", "urn:r:d:p:1"}, {"k", "p"}, {"i", {{"ssin", "85133100155"}}}}).empty());
    EXPECT_FALSE(schemas.problems({{"$s", "urn:r:d:p:1"}, {"k", "p"}, {"bd", "1985-02-30"}}).empty());
    EXPECT_FALSE(schemas.problems({{"$s", "urn:r:d:c:1"}, {"k", "c"}, {"e", "a@b"}, {"l", "nl"}}).empty());
    EXPECT_FALSE(schemas.problems({{"$s", "urn:r:d:o:1"}, {"k", "o"}, {"n", {{"nl", "X"}}}, {"a", {{"s", "x"}}}}).empty());
    EXPECT_FALSE(schemas.problems({{"$s", "urn:f:x:1"}, {"k", ""}}).empty());
    // An unknown schema id gives exactly one message, with no complaints about members.
    EXPECT_EQ(schemas.problems({{"$s", "urn:f:d:2025:50:1"}}), std::vector<std::string>{"onbekend schema urn:f:d:2025:50:1"});
    // The id in the line may carry a suffix: urn:r:d:c:1:nl is judged by the schema urn:r:d:c:1.
    EXPECT_TRUE(schemas.problems({{"$s", "urn:r:d:c:1:nl"}, {"k", "c"}, {"e", "a@b.be"}, {"l", "nl"}}).empty());
}

// The step of 0.01 disappears and the type becomes integer, while the minimum stays as it was. The
// step of 5 on the other property is no cent step and must come through untouched.
TEST(SchemaInCents, TurnsOnlyTheCentStepIntoWholeNumbers) {
    const nlohmann::json schema = {
        {"properties", {{"a", {{"type", "number"}, {"multipleOf", 0.01}, {"minimum", 0}}}, {"b", {{"multipleOf", 5}}}}}};
    const nlohmann::json cents = schema_in_cents(schema);
    EXPECT_EQ(cents["properties"]["a"], (nlohmann::json{{"type", "integer"}, {"minimum", 0}}));
    EXPECT_EQ(cents["properties"]["b"], schema["properties"]["b"]);
}

// Amounts are held in cents and divided only when the text is made: 1250 becomes 12.5 and 0 stays
// 0. Zone 2010 holds a text and keeps its quotes, é is not escaped, and the line ends in a
// newline.
TEST(LineText, EurosFromCentsOnlyForAmountZones) {
    const nlohmann::json line = {{"$s", "urn:f:d:2026:50:2"}, {"2010", "12"}, {"2060", 1250}, {"2065", 0}, {"k", "é"}};
    EXPECT_EQ(line_text(line), "{\"$s\":\"urn:f:d:2026:50:2\",\"2010\":\"12\",\"2060\":12.5,\"2065\":0,\"k\":\"é\"}\n");
}

}  // namespace
}  // namespace fiche::jsonl
