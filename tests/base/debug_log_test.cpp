/*
 * Checks that a holding log keeps its lines back until they are replayed into the log it was made
 * from. The tests wire a DebugLog to a string stream, put a holding log on top and read the stream
 * around replay_held().
 */
#include "base/debug_log.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>

namespace fiche {
namespace {

struct CapturedLog {
    // The sink keeps a reference to this stream, so it is declared before log and outlives it.
    std::ostringstream out;
    DebugLog log;

    explicit CapturedLog(spdlog::level::level_enum level) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
        auto logger = std::make_shared<spdlog::logger>("debug-log-test", sink);
        logger->set_pattern("%v");
        logger->set_level(level);
        log = DebugLog(logger);
    }
};

// Held in a temporary file, or in memory when the platform gives none.
TEST(DebugLog, AHoldingLogWritesItsLinesInOrderOnlyWhenReplayed) {
    const DebugLog::TemporaryOpener no_file = [] { return static_cast<std::FILE*>(nullptr); };
    for (const DebugLog::TemporaryOpener opener : {DebugLog::TemporaryOpener(std::tmpfile), no_file}) {
        CapturedLog captured(spdlog::level::debug);
        const DebugLog held = DebugLog::holding(captured.log, opener);
        EXPECT_TRUE(held.enabled());

        held.debug("eerst %s", std::string_view("vastgehouden"));
        // The line break is part of one message, and replay must give it back unchanged.
        held.debug("met\nregeleinde %s", CellValue::integer(7));
        captured.log.debug("direct %s", true);
        EXPECT_EQ(captured.out.str(), "direct True\n");

        held.replay_held();
        EXPECT_EQ(captured.out.str(), "direct True\neerst vastgehouden\nmet\nregeleinde 7\n");

        held.replay_held();  // replayed lines are gone
        held.debug("later %s", std::string_view("nog"));
        held.replay_held();
        EXPECT_EQ(captured.out.str(), "direct True\neerst vastgehouden\nmet\nregeleinde 7\nlater nog\n");
    }
}

// Info ranks above debug, so the source log drops debug lines; the holding log takes over that
// state and has nothing to replay.
TEST(DebugLog, AHoldingLogOfADisabledLogHoldsNothing) {
    CapturedLog captured(spdlog::level::info);
    const DebugLog held = DebugLog::holding(captured.log, std::tmpfile);
    EXPECT_FALSE(held.enabled());
    held.debug("niets %s", std::string_view("x"));
    held.replay_held();
    EXPECT_EQ(captured.out.str(), "");

    // A default DebugLog has no logger, yet holding and replaying it must still run.
    const DebugLog none = DebugLog::holding(DebugLog(), std::tmpfile);
    EXPECT_FALSE(none.enabled());
    none.replay_held();
}

}  // namespace
}  // namespace fiche
