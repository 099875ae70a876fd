#include "declaration/jsonl/line_schema_check.h"

#include "declaration/jsonl/layout_2026.h"

namespace fiche::jsonl {
namespace {

// Lines per hand-over: large enough that the queue's locking costs nothing,
// small enough that little waits at the end.
constexpr std::size_t lines_per_batch = 256;
constexpr std::size_t batches_queued = 8;

}  // namespace

Failure schema_failure(const nlohmann::json& line, int sheet, std::int64_t row, const char* what,
                       const std::vector<std::string>& problems) {
    const std::string schema = line.value("$s", "");
    std::string message = std::string(what) + " voldoet niet aan het schema " + schema + ":";
    for (const auto& problem : problems) {
        message += " " + problem + ";";
    }
    const std::string where = sheet == general_sheet_index ? sheet_name(sheet) : "rij " + std::to_string(row);
    return Failure{sheet, row, whole_row, schema, "None", {where + ": " + message}};
}

LineSchemaCheck::LineSchemaCheck() : worker_(batches_queued, [this](Batch& batch) { judge(batch); }) {}

void LineSchemaCheck::add(std::int64_t row, const char* what, nlohmann::json line) {
    pending_.lines.push_back(Queued{row, what, std::move(line)});
    if (pending_.lines.size() >= lines_per_batch) {
        worker_.submit(pending_);
        pending_.lines.clear();
    }
}

Failures LineSchemaCheck::finish() {
    if (!pending_.lines.empty()) {
        worker_.submit(pending_);
        pending_.lines.clear();
    }
    worker_.drain();
    return std::move(failures_);
}

void LineSchemaCheck::judge(Batch& batch) {
    for (const Queued& queued : batch.lines) {
        const std::vector<std::string> problems = schemas_.problems(queued.line);
        if (!problems.empty()) {
            failures_.push_back(schema_failure(queued.line, line_sheet_index, queued.row, queued.what, problems));
        }
    }
    // The lines are freed where they were made: the batch goes back to the
    // building thread, which clears it before refilling it (see add()).
}

}  // namespace fiche::jsonl
