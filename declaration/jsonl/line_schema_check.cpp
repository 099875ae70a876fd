/*
 * Lines are stored flat in the pending batch, which goes to the worker thread once it holds 256 of
 * them; there judge() runs the schema check and gathers the failures. finish() hands over the
 * remainder, waits, and moves the failures out. While work is going on, the adding thread keeps to
 * pending_ and the worker to schemas_ and failures_, so failures_ may be read only after drain().
 */
#include "declaration/jsonl/line_schema_check.h"

#include "declaration/jsonl/flat_fiche_lines.h"
#include "declaration/jsonl/layout_2026.h"

namespace fiche::jsonl {
namespace {

// Lines per hand-over: large enough that the queue's locking costs nothing,
// small enough that little waits at the end.
constexpr std::size_t lines_per_batch = 256;
constexpr std::size_t batches_queued = 8;

}  // namespace

Failure schema_failure(const std::string& schema, int sheet, std::int64_t row, const char* what,
                       const std::vector<std::string>& problems) {
    std::string message = std::string(what) + " voldoet niet aan het schema " + schema + ":";
    for (const auto& problem : problems) {
        message += " " + problem + ";";
    }
    // A finding on row 12 of the line sheet starts "rij 12: "; one on the general sheet starts
    // with the sheet's name.
    const std::string where = sheet == general_sheet_index ? sheet_name(sheet) : "rij " + std::to_string(row);
    return Failure{sheet, row, whole_row, schema, "None", {where + ": " + message}};
}

LineSchemaCheck::LineSchemaCheck() : worker_(batches_queued, [this](Batch& batch) { judge(batch); }) {}

void LineSchemaCheck::add_fiche(std::int64_t row, const Fiche& fiche, std::string_view contact_key,
                                std::string_view debtor_key) {
    // The argument is evaluated before enqueue() runs, so the node belongs to the batch that
    // enqueue() may then hand over.
    enqueue(row, "de fiche", add_fiche_line(pending_.lines, fiche, contact_key, debtor_key));
}

void LineSchemaCheck::add_beneficiary(std::int64_t row, const Beneficiary& beneficiary) {
    enqueue(row, "de verkrijger", add_beneficiary_line(pending_.lines, beneficiary));
}

void LineSchemaCheck::enqueue(std::int64_t row, const char* what, std::uint32_t line) {
    pending_.queued.push_back(Queued{row, what, line});
    if (pending_.queued.size() >= lines_per_batch) {
        submit_pending();
    }
}

void LineSchemaCheck::submit_pending() {
    worker_.submit(pending_);
    // In its place a judged batch, or a new one: emptied, its buffers kept.
    pending_.lines.clear();
    pending_.queued.clear();
}

Failures LineSchemaCheck::finish() {
    if (!pending_.queued.empty()) {
        submit_pending();
    }
    worker_.drain();
    return std::move(failures_);
}

void LineSchemaCheck::judge(Batch& batch) {
    for (const Queued& queued : batch.queued) {
        const FlatLine line{&batch.lines, queued.line};
        const std::vector<std::string> problems = schemas_.problems(line);
        if (!problems.empty()) {
            // A line without "$s" is a finding too, so its schema name may be absent here and is
            // then left empty.
            failures_.push_back(schema_failure(std::string(line.schema().value_or("")), line_sheet_index, queued.row,
                                               queued.what, problems));
        }
    }
}

}  // namespace fiche::jsonl
