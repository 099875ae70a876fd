// Reading the line sheet ahead on a thread of its own changes nothing the
// visitor sees: the same lines in the same order, a reading failure after
// the lines before it, and a visitor that stops stops the reading.

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

#include "form/read_ahead_lines.h"

namespace fiche::test {
namespace {

// A sheet of `count` generated lines whose walk throws at row `fail_at`
// (when given) and counts the lines it produced.
class GeneratedLines final : public LineSheet {
public:
    explicit GeneratedLines(std::int64_t count, std::int64_t fail_at = 0) : count_(count), fail_at_(fail_at) {}

    static Line line_of(std::int64_t row) {
        Line line;
        // Kinds change from row to row in the same cell, so a reused slot
        // must take the new kind, not keep the old text.
        line[0] = row % 3 == 0 ? CellValue::integer(row) : CellValue::text("rij " + std::to_string(row));
        line[5] = CellValue::text(std::string(static_cast<std::size_t>(row % 40), 'x'));
        if (row % 7 == 0) line[13] = CellValue::real(static_cast<double>(row) / 4);
        return line;
    }

    void for_each_line(const LineVisitor& visit) const override {
        for (std::int64_t row = first_line_row; row < first_line_row + count_; ++row) {
            if (row == fail_at_) throw std::runtime_error("beschadigd op rij " + std::to_string(row));
            ++produced_;
            visit(row, line_of(row));
        }
    }

    std::int64_t produced() const { return produced_; }

private:
    const std::int64_t count_;
    const std::int64_t fail_at_;
    mutable std::atomic<std::int64_t> produced_ = 0;
};

constexpr auto batch = static_cast<std::int64_t>(ReadAheadLines::lines_per_batch);

TEST(ReadAheadLines, GivesEveryLineInRowOrderOnEveryWalk) {
    for (const std::int64_t count : {std::int64_t{0}, std::int64_t{1}, batch, 3 * batch + 7}) {
        const GeneratedLines sheet(count);
        const ReadAheadLines ahead(sheet);
        for (int walk = 0; walk < 2; ++walk) {
            std::int64_t expected_row = first_line_row;
            ahead.for_each_line([&](std::int64_t row, const Line& line) {
                ASSERT_EQ(row, expected_row);
                EXPECT_EQ(line, GeneratedLines::line_of(row)) << "row " << row;
                ++expected_row;
            });
            EXPECT_EQ(expected_row - first_line_row, count) << count << " lines, walk " << walk;
        }
    }
}

TEST(ReadAheadLines, AReadingFailureComesAfterTheLinesBeforeIt) {
    const std::int64_t fail_at = first_line_row + 2 * batch + 10;
    const GeneratedLines sheet(5 * batch, fail_at);
    std::int64_t visited = 0;
    try {
        ReadAheadLines(sheet).for_each_line([&](std::int64_t, const Line&) { ++visited; });
        FAIL() << "the reading failure did not come out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("beschadigd op rij " + std::to_string(fail_at)).c_str());
    }
    EXPECT_EQ(visited, fail_at - first_line_row);
}

TEST(ReadAheadLines, AVisitorThatThrowsStopsTheReading) {
    struct Stop {};
    const GeneratedLines sheet(1000 * batch);
    std::int64_t visited = 0;
    EXPECT_THROW(ReadAheadLines(sheet).for_each_line([&](std::int64_t, const Line&) {
        if (++visited == 10) throw Stop{};
    }),
                 Stop);
    EXPECT_EQ(visited, 10);
    // At most the batches queued ahead, the one being filled and the one
    // handed over were read: not the thousand batches of the sheet.
    EXPECT_LE(sheet.produced(), static_cast<std::int64_t>(ReadAheadLines::batches_ahead + 2) * batch);
}

}  // namespace
}  // namespace fiche::test
