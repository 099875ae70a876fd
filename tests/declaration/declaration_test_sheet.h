#pragma once
// Small building blocks for the declaration tests: lines held in memory (so
// the tests need no workbook file), and a debug log that keeps its lines.

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "form/input_workbook.h"

namespace fiche::test {

// Lines from sheet row 5 on, as a workbook would give them.
class MemoryLineSheet final : public LineSheet {
public:
    MemoryLineSheet() = default;
    explicit MemoryLineSheet(std::vector<Line> lines) : lines_(std::move(lines)) {}

    void for_each_line(const LineVisitor& visit) const override {
        std::int64_t row = first_line_row;
        for (const Line& line : lines_) visit(row++, line);
    }

private:
    std::vector<Line> lines_;
};

// A natural person with only what a fiche cannot do without.
inline Line minimal_person() {
    Line line;
    line[pos_f2011_nationaalnr] = CellValue::text("85010112345");
    line[pos_f50_2030_aardpersoon] = CellValue::integer(1);
    line[pos_f2013_naam] = CellValue::text("Janssens");
    line[pos_f2015_adres] = CellValue::text("Kerkstraat 1");
    line[pos_f2017_gemeente] = CellValue::text("Gent");
    line[pos_f2018_landwoonplaats] = CellValue::integer(150);
    return line;
}

// A debug log whose lines (message text only) can be read back.
class CapturedLog {
public:
    CapturedLog() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(stream_);
        sink->set_pattern("%v");
        auto logger = std::make_shared<spdlog::logger>("declaration-test", std::move(sink));
        logger->set_level(spdlog::level::debug);
        log_ = DebugLog(std::move(logger));
    }
    // The sink writes into stream_, so the log must stay where it is.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const DebugLog& log() const { return log_; }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(stream_.str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    std::ostringstream stream_;
    DebugLog log_;
};

}  // namespace fiche::test
