// The progress on a terminal: one line that overwrites itself at most five
// times a second and is wiped before anything else is written; nothing at
// all on a stream that is not the process's standard error.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/progress_text.h"
#include "app/terminal_progress.h"

namespace fiche {
namespace {

using namespace std::chrono_literals;

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    TerminalProgress::Clock clock() {
        return [this] { return now; };
    }
};

TEST(ProgressTextTest, NamesTheWorkbookByItsFileNameAndGroupsTheRows) {
    EXPECT_EQ(reading_text("/data/aangifte/fiches.xlsx", 12345, 100004),
              "Werkboek fiches.xlsx: rij 12.345 van 100.004 gelezen");
    EXPECT_EQ(reading_text("fiches.xlsx", 5, std::nullopt), "Werkboek fiches.xlsx: rij 5 gelezen");
    EXPECT_EQ(writing_text("/data/fiches.xlsx"), "Werkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven");
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "0"}, {5, "5"}, {999, "999"}, {1000, "1.000"}, {100004, "100.004"}, {1048576, "1.048.576"}};
    for (const auto& [row, text] : rows) EXPECT_EQ(grouped_row_number(row), text);
}

TEST(TerminalProgressTest, OverwritesOneLineAtMostEveryIntervalAndWipesIt) {
    std::ostringstream err;
    FakeClock time;
    TerminalProgress progress(err, time.clock());
    const std::string workbook = "/map/fiches.xlsx";

    progress.reading(workbook, 5, 1004);
    EXPECT_EQ(err.str(), "\rWerkboek fiches.xlsx: rij 5 van 1.004 gelezen");

    err.str("");
    time.now += TerminalProgress::update_interval - 1ms;
    progress.reading(workbook, 261, 1004);
    EXPECT_EQ(err.str(), "");  // too soon

    time.now += 1ms;
    progress.reading(workbook, 517, std::nullopt);
    // Blanks over the end of the longer line before it.
    EXPECT_EQ(err.str(), "\rWerkboek fiches.xlsx: rij 517 gelezen" + std::string(8, ' '));

    err.str("");
    progress.writing(workbook);  // a new step shows at once
    const std::string writing = "\rWerkboek fiches.xlsx gelezen: de uitvoerbestanden worden geschreven";
    EXPECT_EQ(err.str(), writing);
    err.str("");
    progress.writing(workbook);  // the next step: the terminal shows its text already
    EXPECT_EQ(err.str(), "");

    err.str("");
    progress.finished();
    EXPECT_EQ(err.str(), "\r" + std::string(writing.size() - 1, ' ') + "\r");

    err.str("");
    progress.finished();
    EXPECT_EQ(err.str(), "");  // nothing left to wipe
    EXPECT_FALSE(progress.cancelled());

    progress.reading(workbook, 773, 1004);  // shown anew after a box, without waiting
    EXPECT_EQ(err.str(), "\rWerkboek fiches.xlsx: rij 773 van 1.004 gelezen");
}

TEST(TerminalProgressTest, CountsCharactersNotBytesWhenWiping) {
    std::ostringstream err;
    FakeClock time;
    TerminalProgress progress(err, time.clock());
    progress.reading("/map/Zo\xC3\xAB.xlsx", 5, std::nullopt);  // "Zoë": four characters, five bytes
    const std::size_t shown = std::string("Werkboek Zoe.xlsx: rij 5 gelezen").size();
    err.str("");
    progress.finished();
    EXPECT_EQ(err.str(), "\r" + std::string(shown, ' ') + "\r");
}

TEST(TerminalProgressTest, StreamOtherThanStandardErrorGetsNothing) {
    std::ostringstream err;
    const auto progress = progress_on(err);
    progress->reading("/map/fiches.xlsx", 5, 1004);
    progress->writing("/map/fiches.xlsx");
    progress->finished();
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(progress->cancelled());
}

}  // namespace
}  // namespace fiche
