#pragma once
// Every line of a 2026 declaration judged against the official schema that
// its "$s" names, with valijson, before anything is written.
//
// One deliberate difference from a literal reading: the schemas ask amounts
// to be a "multipleOf" 0.01 euro, and valijson tests that in binary floating
// point (remainder(12.5, 0.01) is not 0 there, so it refuses 12.5). The
// objects of json_lines.h carry their amounts as whole cents, and the schemas
// are loaded with every "multipleOf": 0.01 replaced by "type": "integer":
// the same rule, judged exactly ("multipleOf": 1 would not do, valijson
// truncates a fraction before testing it). "minimum": 0 reads the same in
// cents. "readOnly" (2064, 5100...) is an annotation that no validator
// enforces; the writer never writes those zones.
//
// The schemas' "pattern" and "format" rules are applied by the functions of
// schema_patterns.h rather than by valijson (see there why), to the members
// they govern; everything else is valijson's.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "declaration/jsonl/flat_lines.h"

namespace fiche::jsonl {

class SchemaSet {
public:
    // Parses the compiled-in schemas; one that does not parse is a defect of
    // the build and throws std::logic_error.
    SchemaSet();
    ~SchemaSet();
    SchemaSet(const SchemaSet&) = delete;
    SchemaSet& operator=(const SchemaSet&) = delete;

    // Empty when `line` fits its schema. Otherwise what the validator found,
    // one text per finding ("[2060] Value is less than minimum ..."); a line
    // whose "$s" names no known schema gives one finding saying so.
    std::vector<std::string> problems(const nlohmann::json& line);
    // The same for a flat line (flat_lines.h), judged where it is stored.
    std::vector<std::string> problems(const FlatLine& line);

    // The schema ids known, as "$s" names them ("urn:f:d:2026:50:2", ...).
    std::vector<std::string> schema_ids() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A schema as the check uses it: amounts as whole cents (see above).
nlohmann::json schema_in_cents(nlohmann::json schema);

}  // namespace fiche::jsonl
