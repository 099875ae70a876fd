#pragma once
// The "pattern" and "format" rules of the 2026 schemas, as plain functions.
//
// valijson runs each pattern through std::regex, and builds the regex of
// "format": "date" anew for every value: half a millisecond per person line,
// a minute for 100,000 lines. So the schema check takes these rules out of the
// schemas it gives valijson and applies the functions below instead, each
// proven equal to its pattern by test. A pattern not in this table makes the
// schema unusable (std::logic_error at load), so a new schema can never lose
// a rule silently.

#include <string>
#include <string_view>

namespace fiche::jsonl {

using TextRule = bool (*)(std::string_view);

// The function for a schema's pattern text, or for "format:" followed by the
// format name ("format:date"); nullptr when there is none.
TextRule text_rule_for(std::string_view pattern_or_format);

// YYYY-MM-DD, a day that exists in the calendar.
bool is_calendar_date(std::string_view text);

}  // namespace fiche::jsonl
