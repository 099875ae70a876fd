/*
 * Judges a value against its schema entry and records a failure only when a rule is broken. The
 * overloads that take a field name look up the entry and then follow the same path as those given
 * one. Each call logs first, then judges, then builds the failure with its messages and hands it
 * to the recorder.
 */
#include "validation/field_validation.h"

#include "form/form_layout.h"
#include "validation/schema_rules.h"

namespace fiche {
namespace {

void log_field(const DebugLog& log, std::string_view field, const CellValue& value) {
    // Returns early so that a disabled log costs no formatting per field.
    if (!log.enabled()) return;
    log.debug("Field --> %s", field);
    log.debug("value --> %s", value);
}

void judge_general(const SchemaEntry& entry, const CellValue& value, FailureRecorder& failures) {
    const RuleFailures broken = judge(entry, value);
    if (!broken.any()) return;
    Failure failure;
    failure.sheet = FailureSheet::general;
    // A field without a cell in the general data gets row 0.
    failure.row = general_cell_row(entry.field).value_or(0);
    failure.column = 0;
    failure.field = entry.field;
    failure.value = value;
    // The messages are made only after a rule has failed, from the same result that judge
    // returned.
    failure.messages = failure_messages(entry, value, broken);
    failures.record(failure);
}

}  // namespace

void Validate_Algemeen(std::string_view field, const CellValue& value, FailureRecorder& failures,
                       const DebugLog& log) {
    log_field(log, field, value);
    judge_general(schema_entry(schema_algemeen, field), value, failures);
}

void Validate_Algemeen(const SchemaEntry& entry, const CellValue& value, FailureRecorder& failures,
                       const DebugLog& log) {
    log_field(log, entry.field, value);
    judge_general(entry, value, failures);
}

void Validate_28150(const CellPosition& pos, std::string_view field, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log) {
    Validate_28150(pos, schema_entry(schema_28150, field), value, failures, log);
}

void Validate_28150(const CellPosition& pos, const SchemaEntry& entry, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log) {
    // Logged before judging, so fields that pass appear in the log too.
    log_field(log, entry.field, value);
    const RuleFailures broken = judge(entry, value);
    if (!broken.any()) return;

    Failure failure;
    failure.sheet = FailureSheet::lines;
    failure.row = pos.rij;
    failure.column = pos.col;
    failure.field = entry.field;
    failure.value = value;
    failure.messages = failure_messages(entry, value, broken);
    // Recording can throw ReportError, which passes through to the caller.
    failures.record(failure);
}

}  // namespace fiche
