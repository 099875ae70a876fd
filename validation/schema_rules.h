#pragma once
// The rule engine: judges one value against one schema entry. Judging never
// allocates; the messages are built only for a value that failed.

#include <string>
#include <vector>

#include "form/schema.h"
#include "base/cell_value.h"

namespace fiche {

// The rules a value broke, one bit each, in the order their messages appear.
class RuleFailures {
public:
    enum Rule : unsigned {
        missing = 1u << 0,           // empty, and the entry does not allow that
        wrong_type = 1u << 1,
        too_short = 1u << 2,
        too_long = 1u << 3,
        not_allowed = 1u << 4,
        pattern_mismatch = 1u << 5,
        xml_unsafe = 1u << 6,        // a character an XML 1.0 document cannot carry
        amount_too_large = 1u << 7,  // its cents do not fit a signed 64-bit integer
    };

    RuleFailures() = default;
    explicit RuleFailures(unsigned bits) : bits_(bits) {}

    bool any() const { return bits_ != 0; }
    bool has(Rule rule) const { return (bits_ & rule) != 0; }
    void add(Rule rule) { bits_ |= rule; }
    unsigned bits() const { return bits_; }

private:
    unsigned bits_ = 0;
};

// Which rules of `entry` the value breaks; none when it passes.
//
// An empty value is judged by `nullable` alone. A value of the wrong kind is
// judged by `type` alone: rules written for the right kind say nothing useful
// about it (a text "2023" in a number field is not "too long"). Length and
// pattern rules judge texts only; `allowed` judges every kind. Two checks sit
// beside the entry's own rules: every text must be writable as XML, and an
// amount must fit in cents.
RuleFailures judge(const SchemaEntry& entry, const CellValue& value);

// One Dutch message per broken rule, in the order of RuleFailures::Rule.
std::vector<std::string> failure_messages(const SchemaEntry& entry, const CellValue& value, RuleFailures failures);

// True when `amount` times 100, rounded as the fiche record rounds it, fits a
// signed 64-bit integer. Only numbers are asked.
bool cents_fit(const CellValue& amount);

}  // namespace fiche
