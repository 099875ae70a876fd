#pragma once
// The official JSON schemas of the 2026 lines, compiled into the program from
// declaration/jsonl/schemas/*.json (the build turns each file into a string).

#include <span>
#include <string_view>

namespace fiche::jsonl {

struct EmbeddedSchema {
    std::string_view file;  // "fiche_2026_50_2.json"
    std::string_view text;
};

std::span<const EmbeddedSchema> embedded_schemas();

}  // namespace fiche::jsonl
