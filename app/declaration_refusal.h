#pragma once
// The failures a declaration format refuses (the JSON Lines mapping, keys
// and schemas) as lines of the error report, in the layout of the
// validation's own failures.

#include <string>

#include "declaration/jsonl/failure.h"

namespace fiche {

std::string report_line_of(const jsonl::Failure& failure);

}  // namespace fiche
