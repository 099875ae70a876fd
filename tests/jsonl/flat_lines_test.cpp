// The lines stored flat for the schema check hold the members of the JSON
// objects the file is written from, and valijson judges them, through the
// flat adapter, exactly as it judges those objects: the same findings, in
// the same words.

#include <gtest/gtest.h>

#include <functional>

#include "declaration/jsonl/flat_fiche_lines.h"
#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/schema_check.h"
#include "sample_lines.h"

namespace fiche::jsonl {
namespace {

using test::full_fiche;
using test::full_person;

// Building a json value does not examine the bytes; the strict dump does, and throws a type_error
// on invalid UTF-8. The dumped text itself is of no use here.
bool valid_utf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Only the kind changes. The person's own members, such as birth date and first names, stay
// filled, so the tests show that both ways of building an organisation's line treat them alike.
Beneficiary legal_person() {
    Beneficiary b = full_person();
    b.kind = BeneficiaryKind::legal_person;
    return b;
}

TEST(FlatLines, HoldTheMembersOfTheObjects) {
    FlatLines lines;
    // With only the keys filled, this shows that flat lines and objects agree on which empty
    // members to leave out or keep.
    Fiche bare;
    bare.key = "k";
    bare.beneficiary.key = "b";
    Beneficiary bare_person;
    bare_person.key = "p";
    Beneficiary bare_organisation = bare_person;
    bare_organisation.kind = BeneficiaryKind::legal_person;
    Beneficiary empty_first_name = full_person();
    // A list with one empty name is not an empty list, and both forms must keep that difference
    // alike.
    empty_first_name.first_names = {""};
    for (const Fiche& f : {full_fiche(), bare}) {
        // The number returned finds the line only together with the store it was added to, which
        // is why a FlatLine holds both.
        const std::uint32_t line = add_fiche_line(lines, f, "c", "d");
        EXPECT_EQ(to_json(FlatLine{&lines, line}), fiche_object(f, "c", "d"));
    }
    for (const Beneficiary& b : {full_person(), legal_person(), bare_person, bare_organisation, empty_first_name}) {
        const std::uint32_t line = add_beneficiary_line(lines, b);
        EXPECT_EQ(to_json(FlatLine{&lines, line}), beneficiary_object(b)) << b.key;
    }
    // Every text, tricky or not, in a buffer that keeps growing.
    for (const std::string& text : test::tricky_texts) {
        if (!valid_utf8(text)) continue;  // such a line never reaches the check
        Fiche f = full_fiche();
        f.zones.comment = text;
        f.key = text;
        Beneficiary b = full_person();
        b.name = text;
        // Relies on full_person having at least one first name.
        b.first_names.back() = text;
        b.address.street = text;
        // Both lines are added before either is read, so the first must survive the growth of the
        // buffer caused by the second.
        const std::uint32_t fiche_line = add_fiche_line(lines, f, text, "d");
        const std::uint32_t person_line = add_beneficiary_line(lines, b);
        EXPECT_EQ(to_json(FlatLine{&lines, fiche_line}), fiche_object(f, text, "d")) << text;
        EXPECT_EQ(to_json(FlatLine{&lines, person_line}), beneficiary_object(b)) << text;
    }
}

TEST(FlatLines, ClearedLinesAreBuiltAgainFromTheStart) {
    FlatLines lines;
    add_fiche_line(lines, full_fiche(), "c", "d");
    // Numbers given out before this call no longer refer to their lines. The next line must show
    // nothing of the fiche that stood there, neither in its schema nor in its members.
    lines.clear();
    const std::uint32_t line = add_beneficiary_line(lines, full_person());
    EXPECT_EQ(FlatLine({&lines, line}).schema(), std::optional<std::string_view>(person_schema));
    EXPECT_EQ(to_json(FlatLine{&lines, line}), beneficiary_object(full_person()));
}

TEST(FlatLines, FindAMemberByItsWholeName) {
    FlatLines lines;
    // The length is given because the constructor would otherwise stop at the zero byte and make
    // this equal to "a". The string is static, so the views on it stay valid.
    static const std::string with_nul("a\0", 2);
    FlatLines::Members m(lines);
    for (const std::string_view name :
         {std::string_view("a"), std::string_view(with_nul), std::string_view("ab"), std::string_view("12345678"),
          std::string_view("123456789"), std::string_view("1234567890")}) {
        // Each member has its own name as its value, so a lookup that lands on the wrong member
        // shows in the text it returns.
        m.text(name, name);
    }
    // The line takes in the members gathered so far, so they must all have been added before this
    // call.
    const std::uint32_t line = lines.add_line(m);
    for (const std::string_view name :
         {std::string_view("a"), std::string_view(with_nul), std::string_view("ab"), std::string_view("12345678"),
          std::string_view("123456789"), std::string_view("1234567890")}) {
        // "a" and the same letter with a zero byte differ only in length, and the three long names
        // share their first eight characters. A comparison that pads with zeros or looks at a
        // fixed prefix would mix them up.
        const std::optional<std::uint32_t> found = lines.member(line, name);
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(lines.text_of(lines.node(*found)), name);
    }
    // Near misses: a name one character shorter than a stored one, one that differs in its eighth
    // character, and one that is longer by one.
    for (const std::string_view absent : {std::string_view(""), std::string_view("b"), std::string_view("1234567"),
                                          std::string_view("12345679"), std::string_view("12345678901")}) {
        EXPECT_FALSE(lines.member(line, absent).has_value()) << absent;
    }
}

// A line that breaks one rule of its schema, made by changing a valid one;
// a member that an organisation's line does not have breaks no rule there.
struct BrokenLine {
    const char* rule;
    // Receives a valid fiche and may alter its beneficiary too, since both lines are made from it
    // afterwards.
    std::function<void(Fiche&)> change;
    // False where the change breaks a rule for persons only; the legal person's lines must then be
    // found valid.
    bool organisation_refused = true;
};

// The lengths lie one above their limit, such as 256 for 255 and 51 for 50, so a limit that is off
// by one is noticed. Adding a case marked false changes the count at the end of the test that uses
// this list.
const std::vector<BrokenLine> broken_lines = {
    {"valid", [](Fiche&) {}},
    {"negative amount", [](Fiche& f) { f.zones.costs = -1; }},
    {"empty beneficiary key", [](Fiche& f) { f.beneficiary.key = ""; }},
    {"key over 255", [](Fiche& f) { f.beneficiary.key = std::string(256, 'k'); }},
    {"country of two digits", [](Fiche& f) { f.beneficiary.address.country = "15"; }},
    {"empty country", [](Fiche& f) { f.beneficiary.address.country = ""; }},
    {"street over 100", [](Fiche& f) { f.beneficiary.address.street = std::string(101, 's'); }},
    {"postcode over 50", [](Fiche& f) { f.beneficiary.address.postcode = std::string(51, '9'); }},
    {"national number", [](Fiche& f) { f.beneficiary.ssin = "85133100155"; }, false},
    {"enterprise number", [](Fiche& f) { f.beneficiary.cbein = "2412345678"; }},
    {"fiscal identification", [](Fiche& f) { f.beneficiary.tin = "DE-123"; }},
    {"calendar date", [](Fiche& f) { f.beneficiary.birth_date = "1985-02-30"; }, false},
    {"name over 50", [](Fiche& f) { f.beneficiary.name = std::string(51, 'n'); }, false},
    {"empty first name",
     [](Fiche& f) {
         f.beneficiary.first_names = {"Jan", ""};
     },
     false},
    {"six first names", [](Fiche& f) { f.beneficiary.first_names = {"a", "b", "c", "d", "e", "f"}; }, false},
    {"birthplace over 255", [](Fiche& f) { f.beneficiary.birthplace = std::string(256, 'b'); }, false},
    {"several broken rules",
     [](Fiche& f) {
         // The amount and the four-digit country break rules for both kinds; the empty first name
         // counts only for a person. An organisation is therefore still refused, and the default
         // holds.
         f.zones.fees = -5;
         f.beneficiary.address.country = "1500";
         f.beneficiary.first_names = {""};
     }},
};

// Runs each case for both kinds of beneficiary and checks twice: that the flat line and the object
// give equal findings, and that the verdict is the one the case expects. Equality alone would also
// hold if neither found anything.
TEST(FlatLines, AreJudgedAsTheObjectsWithTheSameFindings) {
    SchemaSet schemas;
    FlatLines lines;
    std::size_t refused = 0;  // lines judged not to fit
    for (const BeneficiaryKind kind : {BeneficiaryKind::natural_person, BeneficiaryKind::legal_person}) {
        for (const BrokenLine& broken : broken_lines) {
            Fiche f = full_fiche();
            f.zones.sport = 0;  // the sample's negative amount is a case of its own here
            f.beneficiary = full_person();
            f.beneficiary.kind = kind;
            // Set before the change is applied, so the case of the broken enterprise number can
            // overwrite it.
            f.beneficiary.cbein = kind == BeneficiaryKind::legal_person ? "0412345678" : "";
            broken.change(f);
            const std::uint32_t fiche_line = add_fiche_line(lines, f, "c", "d");
            const std::uint32_t beneficiary_line = add_beneficiary_line(lines, f.beneficiary);
            const std::vector<std::string> fiche_findings = schemas.problems(FlatLine{&lines, fiche_line});
            const std::vector<std::string> beneficiary_findings = schemas.problems(FlatLine{&lines, beneficiary_line});
            // Compares whole lists, so the order and wording of the findings must agree, not just
            // their number.
            EXPECT_EQ(fiche_findings, schemas.problems(fiche_object(f, "c", "d"))) << broken.rule;
            EXPECT_EQ(beneficiary_findings, schemas.problems(beneficiary_object(f.beneficiary))) << broken.rule;
            // Made a std::string because comparing two char pointers would compare addresses.
            const bool valid = std::string(broken.rule) == "valid" ||
                               (kind == BeneficiaryKind::legal_person && !broken.organisation_refused);
            EXPECT_EQ(fiche_findings.empty() && beneficiary_findings.empty(), valid) << broken.rule;
            refused += valid ? 0 : 1;
        }
    }
    // With 17 cases and two kinds that is 34 - 8 = 26. It guards against a flag that quietly turns
    // refused cases into valid ones.
    EXPECT_EQ(refused, 2 * broken_lines.size() - 8);  // the valid line twice, six members of persons only
}

TEST(FlatLines, AFindingNamesTheMemberAndTheRule) {
    SchemaSet schemas;
    FlatLines lines;
    Fiche f = full_fiche();
    f.zones.sport = 0;
    f.zones.costs = -1;
    const std::vector<std::string> findings = schemas.problems(FlatLine{&lines, add_fiche_line(lines, f, "c", "d")});
    ASSERT_FALSE(findings.empty());
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the wording after it free.
    EXPECT_EQ(findings.front().rfind("[2063] ", 0), 0u) << findings.front();
    Beneficiary b = full_person();
    b.address.country = "15";
    // Here the full list is fixed: one finding, with the path through the nested address written
    // as a/l.
    EXPECT_EQ(schemas.problems(FlatLine{&lines, add_beneficiary_line(lines, b)}),
              std::vector<std::string>{"[a/l] does not match ^[0-9]{3}$"});
}

}  // namespace
}  // namespace fiche::jsonl
