// Text kept aside comes back whole and in order, whatever part of it went to
// the temporary file: pieces smaller than the limit, as large, and larger.

#include "declaration/jsonl/spill_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fiche::jsonl {
namespace {

TEST(SpillFile, GivesBackEveryPieceInOrderAtAnyLimit) {
    std::vector<std::string> pieces;
    for (int i = 0; i < 200; ++i)
        pieces.push_back(std::string(static_cast<std::size_t>(i % 37), char('a' + i % 26)) + "\n");
    pieces.push_back(std::string(5000, 'x'));  // larger than every small limit
    pieces.push_back("tail\n");
    std::string expected;
    for (const std::string& piece : pieces) expected += piece;

    for (const std::size_t limit : {std::size_t{1}, std::size_t{38}, std::size_t{100}, std::size_t{4096},
                                    expected.size(), std::size_t{1} << 20}) {
        SpillFile spill(limit);
        for (const std::string& piece : pieces) spill.append(piece);
        EXPECT_EQ(spill.size(), expected.size()) << limit;
        EXPECT_EQ(spill.spilled(), limit < expected.size()) << limit;
        std::string replayed;
        spill.replay([&replayed](std::string_view bytes) { replayed.append(bytes); });
        EXPECT_EQ(replayed, expected) << limit;
        EXPECT_EQ(spill.size(), 0u) << limit;
    }
}

}  // namespace
}  // namespace fiche::jsonl
