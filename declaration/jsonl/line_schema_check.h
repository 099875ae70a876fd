#pragma once
// The schema check of the fiche and beneficiary lines, on a thread of its
// own. Judging a line against its schema costs more than building it, and
// the findings are only needed at the end, since one failing line refuses
// the whole declaration. So the lines are stored flat (flat_lines.h) in
// batches, handed over, and judged while the next lines are built; a judged
// batch comes back with its buffers, so that storing a line allocates nothing
// once they have grown.
//
// The check has its own SchemaSet: a validator is not shared between threads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_worker.h"
#include "declaration/jsonl/declaration_2026.h"
#include "declaration/jsonl/failure.h"
#include "declaration/jsonl/flat_lines.h"
#include "declaration/jsonl/schema_check.h"

namespace fiche::jsonl {

// The failure of a line that does not fit its schema (the line's "$s"):
// `what` names the line ("de fiche", "de verkrijger"), `problems` are the validator's findings.
Failure schema_failure(const std::string& schema, int sheet, std::int64_t row, const char* what,
                       const std::vector<std::string>& problems);

class LineSchemaCheck {
public:
    LineSchemaCheck();

    // Queues the line of a fiche, or of its beneficiary, made from sheet row
    // `row` for judging: the members of fiche_object() and
    // beneficiary_object() (json_lines.h).
    void add_fiche(std::int64_t row, const Fiche& fiche, std::string_view contact_key, std::string_view debtor_key);
    void add_beneficiary(std::int64_t row, const Beneficiary& beneficiary);

    // Waits for every queued line; the failures, in the order the lines
    // were added. Called once.
    Failures finish();

private:
    struct Queued {
        std::int64_t row;
        const char* what;  // names the line in a failure: "de fiche", "de verkrijger"
        std::uint32_t line;  // its node in the batch's lines
    };
    struct Batch {
        FlatLines lines;
        std::vector<Queued> queued;
    };
    void enqueue(std::int64_t row, const char* what, std::uint32_t line);
    void submit_pending();
    void judge(Batch& batch);

    SchemaSet schemas_;
    Failures failures_;  // written on the worker; read after drain()
    Batch pending_;
    BoundedWorker<Batch> worker_;  // last: stops first
};

}  // namespace fiche::jsonl
