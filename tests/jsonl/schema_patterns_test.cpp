// The functions that stand in for the schemas' patterns and date format
// answer exactly as the patterns do (std::regex, as valijson would run them).

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "declaration/jsonl/embedded_schemas.h"
#include "declaration/jsonl/schema_patterns.h"

namespace fiche::jsonl {
namespace {

// Walks a schema to any depth and collects its patterns. Formats go into the same set under the
// prefix "format:", which is also the name text_rule_for expects for them.
void patterns_in(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        if (const auto p = node.find("pattern"); p != node.end()) out.insert(p->get<std::string>());
        if (const auto f = node.find("format"); f != node.end()) out.insert("format:" + f->get<std::string>());
    }
    // Objects and arrays are both entered, so patterns inside lists of alternatives are found as
    // well. Plain values end the recursion.
    if (node.is_structured()) {
        for (const auto& child : node) patterns_in(child, out);
    }
}

// A pattern used in several schemas is kept once, because the result is a set.
std::set<std::string> schema_patterns() {
    std::set<std::string> patterns;
    for (const auto& schema : embedded_schemas()) {
        patterns_in(nlohmann::json::parse(schema.text), patterns);
    }
    return patterns;
}

std::vector<std::string> candidates() {
    std::vector<std::string> texts = {
        "", "0", "150", "15", "1500", "abc", "85073100155", "85133100155", "85073200155", "85073100198",
        "00422900197", "99909999997", "0412345678", "1412345678", "9412345678", "2412345678", "041234567",
        "04123456789", "BE0412345678", "be0412345678", "B0412345678", "BE", "BEX", "V1234567", "V123456", "v1234567",
        "V12345678", "PLC", "OTHER", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP", "plc", "+3292345678", "+32923456",
        "+329234567", "+1234567890123456", "+123456789012345", "3292345678", "a@b.be", "a@b.c", "a@b", "@b.be",
        "x_y%z-1@a-b.c.de", "a@b.b1", "a b@c.be", "a@b@c.be", "a@..be", "1985-07-31", "1985-02-29", "1984-02-29",
        "2000-02-29", "1900-02-29", "1985-04-31", "1985-13-01", "1985-00-10", "1985-01-00", "85-01-01", "1985-1-01",
        "19850-01-01", "1985/01/01", "1985-01-01\n", "0412345678\n", "ABC123", "abc-123", "Ab9",
    };
    std::mt19937 random(2026);  // fixed: the same strings on every run
    const std::string alphabet = "0123459AVZaz+.-@_%/ \n";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Lengths run from 0 to 13. The remainder is taken directly because the standard fixes the
        // numbers of mt19937 but not those of its distributions, which may differ between
        // libraries.
        const int length = static_cast<int>(random() % 14);
        for (int j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

TEST(SchemaPatterns, EveryPatternOfTheSchemasHasAFunctionThatAnswersAsItsRegex) {
    const std::set<std::string> patterns = schema_patterns();
    // Pins the number of different rules, so a schema that gains or loses one stops here and the
    // list of functions gets looked at again.
    ASSERT_EQ(patterns.size(), 11u);
    const auto texts = candidates();
    for (const auto& pattern : patterns) {
        const TextRule rule = text_rule_for(pattern);
        ASSERT_NE(rule, nullptr) << pattern;
        if (pattern.starts_with("format:")) continue;  // the date has its own test below
        const std::regex regex(pattern);
        for (const auto& text : texts) {
            // A search, not a full match: a schema pattern may match anywhere in the text unless
            // it carries its own anchors. The candidates that end in a newline try those anchors.
            EXPECT_EQ(rule(text), std::regex_search(text, regex)) << pattern << " on \"" << text << "\"";
        }
    }
}

// The leap years cover the century rule: 2000 divides by 400 and has a 29 February, 1900 does not.
// The bad dates also include wrong lengths, other separators and a trailing space.
TEST(SchemaPatterns, CalendarDates) {
    for (const char* good : {"1985-07-31", "1984-02-29", "2000-02-29", "2026-12-31", "0001-01-01"}) {
        EXPECT_TRUE(is_calendar_date(good)) << good;
    }
    for (const char* bad : {"1985-02-29", "1900-02-29", "1985-04-31", "1985-13-01", "1985-00-10", "1985-01-00",
                            "85-01-01", "1985-1-01", "1985/01/01", "19850-01-01", "1985-01-01 ", ""}) {
        EXPECT_FALSE(is_calendar_date(bad)) << bad;
    }
}

}  // namespace
}  // namespace fiche::jsonl
