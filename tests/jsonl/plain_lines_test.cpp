// The fiche and beneficiary lines written from the plain values are the very
// bytes of the JSON objects' text: every member present or absent, texts that
// need escaping, non-ASCII and invalid UTF-8, in every text of the line.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/plain_lines.h"
#include "sample_lines.h"

namespace fiche::jsonl {
namespace {

using test::full_fiche;
using test::full_person;
using test::tricky_texts;

// Both texts of one line, or "throws" when writing it throws the UTF-8 error.
std::string outcome(const std::function<std::string()>& write) {
    try {
        return write();
    } catch (const nlohmann::json::type_error&) {
        // A written line starts with a brace, so this word cannot be mistaken for one. Other
        // exceptions are not caught and fail the test.
        return "throws";
    }
}

// Writes the fiche twice, once through the JSON object and once straight from the values, and
// compares the results. The object's text is the reference. If both ways throw the UTF-8 error,
// that counts as equal too.
void expect_same_fiche_text(const Fiche& f, const std::string& contact_key, const std::string& debtor_key,
                            const std::string& label) {
    const std::string expected = outcome([&] { return line_text(fiche_object(f, contact_key, debtor_key)); });
    const std::string written = outcome([&] {
        // A fresh string for each call, since the function appends. If it throws halfway, the part
        // already written is dropped with the string.
        std::string out;
        append_fiche_line(out, f, contact_key, debtor_key);
        return out;
    });
    EXPECT_EQ(written, expected) << label;
}

// The same comparison for a beneficiary line. The label tells which value of the tables below was
// being tried when the texts differ.
void expect_same_beneficiary_text(const Beneficiary& b, const std::string& label) {
    const std::string expected = outcome([&] { return line_text(beneficiary_object(b)); });
    const std::string written = outcome([&] {
        std::string out;
        append_beneficiary_line(out, b);
        return out;
    });
    EXPECT_EQ(written, expected) << label;
}

TEST(PlainLines, AFicheWithEveryZoneOrNoneIsTheObjectsText) {
    expect_same_fiche_text(full_fiche(), "c", "d", "every zone");
    // Only the two keys are set and the zones keep their defaults, which shows how both writers
    // treat zones that were not given.
    Fiche bare;
    bare.key = "k";
    bare.beneficiary.key = "b";
    expect_same_fiche_text(bare, "c", "d", "no zone");
    // full_fiche has nihil given as false and bare leaves it alone, so this case adds the value
    // true.
    Fiche nihil = bare;
    nihil.zones.nihil = true;
    expect_same_fiche_text(nihil, "c", "d", "nihil");
}

// With a single amount in the line, a wrong separator or zone name cannot be hidden by its
// neighbours. The zones are reached through member pointers, so a new amount zone has to be added
// to this list by hand.
TEST(PlainLines, EveryAmountZoneOnItsOwnIsTheObjectsText) {
    using Zone = std::optional<std::int64_t> FicheZones::*;
    for (const Zone zone : {&FicheZones::commissions, &FicheZones::fees, &FicheZones::benefits, &FicheZones::costs,
                            &FicheZones::paid, &FicheZones::sport, &FicheZones::trainers}) {
        // These cents try the decimals: 5 is 0.05, 10 is 0.1, 1250 is 12.5 and -305 is -3.05. The
        // smallest 64-bit value is there because it has no positive counterpart: code that negates
        // it before splitting off the cents would overflow.
        for (const std::int64_t cents : {std::int64_t{0}, std::int64_t{5}, std::int64_t{10}, std::int64_t{1250},
                                         std::int64_t{-305}, std::numeric_limits<std::int64_t>::min()}) {
            Fiche f;
            f.key = "k";
            f.beneficiary.key = "b";
            f.zones.*zone = cents;
            expect_same_fiche_text(f, "c", "d", std::to_string(cents));
        }
    }
}

TEST(PlainLines, EveryTextOfAFicheIsWrittenAsTheObjectWritesIt) {
    using Text = std::function<std::string&(Fiche&)>;
    // Each entry returns a reference into the fiche it is given, so the loop can replace that one
    // text and leave the rest as it was.
    const std::vector<std::pair<const char*, Text>> texts = {
        {"key", [](Fiche& f) -> std::string& { return f.key; }},
        {"beneficiary key", [](Fiche& f) -> std::string& { return f.beneficiary.key; }},
        {"2010", [](Fiche& f) -> std::string& { return f.zones.sequence; }},
        {"2099", [](Fiche& f) -> std::string& { return f.zones.comment; }},
        {"2103", [](Fiche& f) -> std::string& { return f.zones.nature; }},
        {"2107", [](Fiche& f) -> std::string& { return f.zones.profession; }},
    };
    for (const auto& [name, text] : texts) {
        for (const std::string& value : tricky_texts) {
            // Starts from a full fiche each time, so the line holds one tricky text among ordinary
            // ones and a difference points to that member.
            Fiche f = full_fiche();
            text(f) = value;
            expect_same_fiche_text(f, "c", "d", std::string(name) + " = " + value);
        }
    }
    // The contact and debtor keys are no members of the fiche but arguments of the writing
    // functions, so the table above cannot reach them.
    for (const std::string& value : tricky_texts) {
        expect_same_fiche_text(full_fiche(), value, "d", "contact key = " + value);
        expect_same_fiche_text(full_fiche(), "c", value, "debtor key = " + value);
    }
}

TEST(PlainLines, EveryTextOfABeneficiaryIsWrittenAsTheObjectWritesIt) {
    using Text = std::function<std::string&(Beneficiary&)>;
    // The two entries for first names use front and back, which need a list that is not empty.
    // full_person gives two names, so they reach different elements and try both ends of the list.
    const std::vector<std::pair<const char*, Text>> texts = {
        {"key", [](Beneficiary& b) -> std::string& { return b.key; }},
        {"ssin", [](Beneficiary& b) -> std::string& { return b.ssin; }},
        {"cbein", [](Beneficiary& b) -> std::string& { return b.cbein; }},
        {"tin", [](Beneficiary& b) -> std::string& { return b.tin; }},
        {"name", [](Beneficiary& b) -> std::string& { return b.name; }},
        {"first first name", [](Beneficiary& b) -> std::string& { return b.first_names.front(); }},
        {"last first name", [](Beneficiary& b) -> std::string& { return b.first_names.back(); }},
        {"birth date", [](Beneficiary& b) -> std::string& { return b.birth_date; }},
        {"birthplace", [](Beneficiary& b) -> std::string& { return b.birthplace; }},
        {"street", [](Beneficiary& b) -> std::string& { return b.address.street; }},
        {"postcode", [](Beneficiary& b) -> std::string& { return b.address.postcode; }},
        {"city", [](Beneficiary& b) -> std::string& { return b.address.city; }},
        {"country", [](Beneficiary& b) -> std::string& { return b.address.country; }},
    };
    // Both kinds run through the whole table with the same full person: 2 kinds, 13 texts and 12
    // values make 312 comparisons.
    for (const BeneficiaryKind kind : {BeneficiaryKind::natural_person, BeneficiaryKind::legal_person}) {
        for (const auto& [name, text] : texts) {
            for (const std::string& value : tricky_texts) {
                Beneficiary b = full_person();
                b.kind = kind;
                text(b) = value;
                expect_same_beneficiary_text(b, std::string(name) + " = " + value);
            }
        }
    }
}

TEST(PlainLines, ABeneficiaryWithoutItsOptionalMembersIsTheObjectsText) {
    for (const BeneficiaryKind kind : {BeneficiaryKind::natural_person, BeneficiaryKind::legal_person}) {
        Beneficiary bare;
        bare.kind = kind;
        bare.key = "b";
        expect_same_beneficiary_text(bare, "nothing but the key");
        // One identification at a time, so that each of them is once the first and the last in its
        // group.
        for (std::string Beneficiary::*id : {&Beneficiary::ssin, &Beneficiary::cbein, &Beneficiary::tin}) {
            Beneficiary one_id = bare;
            one_id.*id = "123";
            expect_same_beneficiary_text(one_id, "one identification");
        }
        Beneficiary one_first_name = full_person();
        one_first_name.kind = kind;
        one_first_name.first_names = {"Jan"};
        expect_same_beneficiary_text(one_first_name, "one first name");
        // A list with one empty name is not an empty list. Both writers must treat the two cases
        // alike, whether they write the name or leave it out.
        Beneficiary empty_first_name = one_first_name;
        empty_first_name.first_names = {""};
        expect_same_beneficiary_text(empty_first_name, "an empty first name");
    }
}

// Both lines are tried, each with another kind of bad byte.
TEST(PlainLines, InvalidUtf8IsTheObjectsErrorNotATruncatedLine) {
    // The table above compares outcomes; this pins that the outcome for
    // invalid UTF-8 is the error itself.
    Fiche f = full_fiche();
    f.zones.comment = "\xC3(";
    std::string out;
    EXPECT_THROW(append_fiche_line(out, f, "c", "d"), nlohmann::json::type_error);
    Beneficiary b = full_person();
    // The byte 0xFF occurs nowhere in valid UTF-8, not even as the start of a character.
    b.address.city = "\xFF";
    EXPECT_THROW(append_beneficiary_line(out, b), nlohmann::json::type_error);
}

}  // namespace
}  // namespace fiche::jsonl
