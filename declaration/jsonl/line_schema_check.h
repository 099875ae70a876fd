#pragma once
// The schema check of the fiche and beneficiary lines, on a thread of its
// own. Judging a line against its schema costs about as much as building
// it, and the thread that builds the lines is the slowest of a 2026
// conversion; the findings are only needed at the end, since one failing
// line refuses the whole declaration. So the built objects are handed over
// in batches and judged while the next lines are built.
//
// The check has its own SchemaSet: a validator is not shared between threads.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/bounded_worker.h"
#include "declaration/jsonl/failure.h"
#include "declaration/jsonl/schema_check.h"

namespace fiche::jsonl {

// The failure of a line that does not fit its schema: `what` names the
// line ("de fiche", "de verkrijger"), `problems` are the validator's findings.
Failure schema_failure(const nlohmann::json& line, int sheet, std::int64_t row, const char* what,
                       const std::vector<std::string>& problems);

class LineSchemaCheck {
public:
    LineSchemaCheck();

    // Queues a line made from sheet row `row` for judging; `what` names it
    // in a failure ("de fiche", "de verkrijger": a text that lives as long
    // as the program).
    void add(std::int64_t row, const char* what, nlohmann::json line);

    // Waits for every queued line; the failures, in the order the lines
    // were added. Called once.
    Failures finish();

private:
    struct Queued {
        std::int64_t row;
        const char* what;
        nlohmann::json line;
    };
    struct Batch {
        std::vector<Queued> lines;
    };
    void judge(Batch& batch);

    SchemaSet schemas_;
    Failures failures_;  // written on the worker; read after drain()
    Batch pending_;
    BoundedWorker<Batch> worker_;  // last: stops first
};

}  // namespace fiche::jsonl
