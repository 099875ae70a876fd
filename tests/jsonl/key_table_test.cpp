/*
 * Checks that a table hands back, for each text, the value stored when that text was first
 * inserted, with a flag telling whether it was new. Thousands of near-identical keys, keys that
 * are prefixes of others and a counter changed through the returned reference each try one side of
 * this.
 */
#include "declaration/jsonl/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace fiche::jsonl {
namespace {

// Keys as the declaration makes them: long, sharing a long prefix, many.
std::string key(int i) { return "0412345614-2026-28150-nn" + std::to_string(85'000'000'000LL + i) + "-1"; }

TEST(KeyTable, KeepsTheFirstValueOfEveryKeyThroughGrowth) {
    KeyTable<int> table;
    for (int i = 0; i < 20'000; ++i) {
        const auto [value, fresh] = table.try_emplace(key(i), i);
        ASSERT_TRUE(fresh) << i;
        ASSERT_EQ(value, i);
    }
    EXPECT_EQ(table.size(), 20'000u);
    for (int i = 0; i < 20'000; i += 7) {
        // Offers -1 so that an overwritten value would show.
        const auto [value, fresh] = table.try_emplace(key(i), -1);
        EXPECT_FALSE(fresh) << i;
        EXPECT_EQ(value, i);
    }
    EXPECT_EQ(table.size(), 20'000u);
}

TEST(KeyTable, TextsDifferingInOneCharacterOrInLengthAreDifferentKeys) {
    KeyTable<int> table;
    EXPECT_TRUE(table.try_emplace("abc", 1).second);
    EXPECT_TRUE(table.try_emplace("abd", 2).second);
    EXPECT_TRUE(table.try_emplace("ab", 3).second);
    EXPECT_TRUE(table.try_emplace("", 4).second);
    // The explicit length keeps the zero byte in the key; a comparison that stopped there would
    // take this text for "ab".
    EXPECT_TRUE(table.try_emplace(std::string("ab\0c", 4), 5).second);
    EXPECT_EQ(table.try_emplace("ab", 0).first, 3);
    EXPECT_EQ(table.try_emplace("", 0).first, 4);
}

TEST(KeyTable, TheValueCanBeChangedInPlace) {
    KeyTable<int> table;
    ++table.try_emplace("id", 0).first;
    ++table.try_emplace("id", 0).first;
    EXPECT_EQ(table.try_emplace("id", 0).first, 2);
}

}  // namespace
}  // namespace fiche::jsonl
