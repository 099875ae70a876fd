#pragma once
// Judging one field against its schema: a general-data field
// (`Validate_Algemeen`) or a field of a line (`Validate_28150`). A failing
// field adds one line to the error report and raises `Fout`.

#include <string_view>

#include "validation/cell_position.h"
#include "validation/failure_recorder.h"
#include "form/schema.h"
#include "base/cell_value.h"
#include "base/debug_log.h"

namespace fiche {

// "Blad Algemeen: {'<field>': [...]}" on failure. `field` must be a field
// of schema_algemeen (the 2023 form).
void Validate_Algemeen(std::string_view field, const CellValue& value, FailureRecorder& failures,
                       const DebugLog& log);

// The same, with the entry already looked up in the year's schema (the pass).
void Validate_Algemeen(const SchemaEntry& entry, const CellValue& value, FailureRecorder& failures,
                       const DebugLog& log);

// "Blad Fische28150: cel:(12,3) value: <value text> {'<field>': [...]}" on
// failure. `field` must be a field of schema_28150.
void Validate_28150(const CellPosition& pos, std::string_view field, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log);

// The same, with the entry already looked up (the pass, line after line).
void Validate_28150(const CellPosition& pos, const SchemaEntry& entry, const CellValue& value,
                    FailureRecorder& failures, const DebugLog& log);

}  // namespace fiche
