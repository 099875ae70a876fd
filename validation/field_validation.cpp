#include "validation/field_validation.h"

#include "validation/error_map.h"
#include "validation/schema_rules.h"

namespace fiche {
namespace {

void log_field(const DebugLog& log, std::string_view field, const CellValue& value) {
    if (!log.enabled()) return;
    log.debug("Field --> %s", field);
    log.debug("value --> %s", value);
}

}  // namespace

void Validate_Algemeen(std::string_view field, const CellValue& value, FailureRecorder& failures,
                       const DebugLog& log) {
    log_field(log, field, value);
    const SchemaEntry& entry = schema_entry(schema_algemeen, field);
    const RuleFailures broken = judge(entry, value);
    if (!broken.any()) return;

    std::string line = "Blad Algemeen: ";
    append_error_map_text(line, entry.field, failure_messages(entry, value, broken));
    failures.record(line);
}

void Validate_28150(const CellPosition& pos, std::string_view field, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log) {
    Validate_28150(pos, schema_entry(schema_28150, field), value, failures, log);
}

void Validate_28150(const CellPosition& pos, const SchemaEntry& entry, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log) {
    log_field(log, entry.field, value);
    const RuleFailures broken = judge(entry, value);
    if (!broken.any()) return;

    std::string line = "Blad Fische28150: cel:";
    line += pos.text();
    line += " value: ";
    append_value_text(line, value);
    line += ' ';
    append_error_map_text(line, entry.field, failure_messages(entry, value, broken));
    failures.record(line);
}

}  // namespace fiche
