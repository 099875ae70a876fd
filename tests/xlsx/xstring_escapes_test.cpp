#include <gtest/gtest.h>

#include "xlsx/utf8.h"
#include "xlsx/xstring_escapes.h"

namespace fiche {
namespace {

std::string unescaped(std::string_view raw) {
    std::string out = "[";  // appends, never replaces
    append_unescaped(out, raw);
    return out;
}

TEST(XstringEscapes, DecodesEscapesAndLeavesEverythingElse) {
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"gewone tekst", "[gewone tekst"},
        {"a_x000D__x000A_b", "[a\r\nb"},
        {"_x0009_", "[\t"},
        {"_x00e9_t_x00E9_", "[\xC3\xA9t\xC3\xA9"},                // é, hex in either case
        {"_x20AC_", "[\xE2\x82\xAC"},                             // €: three bytes
        {"_xD83D__xDE00_", "[\xF0\x9F\x98\x80"},                  // a surrogate pair is one code point
        {"_x005F_x0041_", "[_x0041_"},                            // escaped underscore: the rest is literal
        {"_x005F_", "[_"},
        {"_x41_ _X0041_ _x004G_ _x0041", "[_x41_ _X0041_ _x004G_ _x0041"},  // not escapes
        {"__x0041_", "[_A"},
        {"", "["},
    };
    for (const auto& c : cases) EXPECT_EQ(unescaped(c.raw), c.expected) << c.raw;
}

// An unpaired surrogate cannot be UTF-8; it is kept as its 3-byte form so
// that the validation reports the text instead of the reader dropping it.
TEST(XstringEscapes, UnpairedSurrogatesAreKeptForTheValidationToFlag) {
    const char* lone[] = {"_xD800_", "a_xDC00_b", "_xD83D_x", "_xDE00__xD83D_"};
    for (const char* raw : lone) {
        const std::string text = unescaped(raw);
        EXPECT_TRUE(has_xml_unsafe_char(text)) << raw;
    }
    EXPECT_EQ(unescaped("_xD800_"), "[\xED\xA0\x80");
}

}  // namespace
}  // namespace fiche
