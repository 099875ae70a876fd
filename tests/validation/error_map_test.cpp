#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "validation/error_map.h"

namespace fiche {
namespace {

struct QuoteCase {
    std::string message;
    std::string quoted;

    friend std::ostream& operator<<(std::ostream& os, const QuoteCase& c) { return os << c.quoted; }
};

class QuotedMessage : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedMessage, IsWrittenAsTheReportShowsIt) {
    std::string out;
    append_quoted_message(out, GetParam().message);
    EXPECT_EQ(out, GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotedMessage,
    ::testing::Values(
        QuoteCase{"waarde ontbreekt", "'waarde ontbreekt'"},
        QuoteCase{"", "''"},
        // A single quote alone switches to double quotes, unescaped.
        QuoteCase{"niet toegelaten: it's", "\"niet toegelaten: it's\""},
        // A double quote alone stays inside single quotes, unescaped.
        QuoteCase{"niet toegelaten: \"x\"", "'niet toegelaten: \"x\"'"},
        // Both kinds: single quotes, the single quote escaped.
        QuoteCase{"it's \"x\"", "'it\\'s \"x\"'"},
        // Backslashes doubled, in either quoting.
        QuoteCase{"a\\b", "'a\\\\b'"},
        QuoteCase{"it's a\\b", "\"it's a\\\\b\""},
        // Line breaks, tabs and other control characters become escapes.
        QuoteCase{"a\nb\tc", "'a\\nb\\tc'"},
        QuoteCase{"a\r\nb", "'a\\r\\nb'"},
        QuoteCase{std::string("a\x01z\x7F", 4), "'a\\x01z\\x7f'"},
        QuoteCase{"a\xC2\x85z", "'a\\x85z'"},
        // Other characters pass unchanged.
        QuoteCase{"caf\xC3\xA9 \xE2\x82\xAC", "'caf\xC3\xA9 \xE2\x82\xAC'"}));

TEST(ErrorMapText, NamesTheFieldAndListsEveryMessage) {
    EXPECT_EQ(error_map_text("v0014_naam", std::vector<std::string>{"M1", "M2"}), "{'v0014_naam': ['M1', 'M2']}");
    EXPECT_EQ(error_map_text("v0014_naam", std::vector<std::string>{"M1"}), "{'v0014_naam': ['M1']}");
    EXPECT_EQ(error_map_text("v0010_bestandtype", std::vector<std::string>{"minstens 8 tekens (nu 4)",
                                                                            "niet toegelaten: it's"}),
              "{'v0010_bestandtype': ['minstens 8 tekens (nu 4)', \"niet toegelaten: it's\"]}");
}

}  // namespace
}  // namespace fiche
