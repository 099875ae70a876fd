/*
 * Judges one cell value against one schema entry in two steps: judge gathers the broken rules as
 * bits, and failure_messages turns those bits into Dutch texts. The second step reads the limits,
 * the allowed list and the value again, so it must be given the same entry and value as the first.
 * Apart from the compiled patterns, nothing is kept between calls.
 */
#include "validation/schema_rules.h"

#include <re2/re2.h>

#include <stdexcept>

#include "form/amount_cents.h"
#include "xlsx/utf8.h"

namespace fiche {
namespace {

// Compiled once for the whole run; RE2 objects are safe to share.
const RE2& compiled(Pattern pattern) {
    // The patterns are applied with FullMatch, which ties them to both ends of the text, so "12a"
    // fails here even without a closing "$". An empty text passes. The date pattern checks form
    // alone: "99/99/2024" matches it.
    static const RE2 digits("^[0-9]*");
    static const RE2 dd_mm_jjjj("^[0-9]{2}/[0-9]{2}/[0-9]{4}");
    static const RE2 email(R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]+$)");
    switch (pattern) {
        case Pattern::digits: return digits;
        case Pattern::dd_mm_jjjj: return dd_mm_jjjj;
        case Pattern::email: return email;
        // judge tests for Pattern::none before it asks for a pattern, so reaching the throw means
        // a caller skipped that test.
        case Pattern::none: break;
    }
    throw std::logic_error("geen patroon om te vergelijken");
}

bool has_type(ValueType type, const CellValue& value) {
    switch (type) {
        case ValueType::any: return true;
        case ValueType::number: return value.is_number();  // a boolean is not a number here
        case ValueType::string: return value.is_text();
        case ValueType::date: return value.is_date_time();
    }
    return false;
}

bool equals_allowed(const AllowedValue& allowed, const CellValue& value) {
    // Numbers and texts never match each other: the text "1" is not the allowed number 1. A real
    // does match when it is whole, so 2023.0 equals 2023 and 2023.5 does not.
    if (allowed.is_number) {
        if (value.is_integer()) return value.as_integer() == allowed.number;
        // The listed integers are small, so the conversion to double is exact.
        if (value.is_real()) return value.as_real() == static_cast<double>(allowed.number);
        return false;
    }
    return value.is_text() && value.as_text() == allowed.text;
}

// An empty list allows nothing here. judge reads an empty list as "no restriction" and therefore
// tests for it before calling.
bool is_allowed(std::span<const AllowedValue> allowed, const CellValue& value) {
    for (const AllowedValue& a : allowed)
        if (equals_allowed(a, value)) return true;
    return false;
}

std::string chars(int n) { return std::to_string(n) + (n == 1 ? " teken" : " tekens"); }

std::string type_message(ValueType type) {
    switch (type) {
        case ValueType::number: return "moet een getal zijn";
        case ValueType::string: return "moet tekst zijn";
        case ValueType::date: return "moet een datum zijn";
        // has_type accepts every value for this type, so judge cannot report wrong_type for it.
        case ValueType::any: break;
    }
    throw std::logic_error("een veld zonder type kan niet van het verkeerde type zijn");
}

std::string pattern_message(Pattern pattern) {
    switch (pattern) {
        case Pattern::digits: return "moet bestaan uit cijfers";
        case Pattern::dd_mm_jjjj: return "moet de vorm dd/mm/jjjj hebben";
        case Pattern::email: return "heeft niet de vorm van een e-mailadres";
        case Pattern::none: break;
    }
    throw std::logic_error("geen patroon om te melden");
}

// "niet toegelaten: 2024 (toegelaten: 2023)". When the list holds numbers and
// the value is no number (the text "1"), the message says so, since the value
// text alone would look the same as an allowed value.
std::string not_allowed_message(std::span<const AllowedValue> allowed, const CellValue& value) {
    std::string message = "niet toegelaten: " + value_text(value) + " (";
    // The first item speaks for the whole list, so a list should not mix numbers and texts. For
    // the text "1" against 1 and 2, the part in brackets becomes "geen getal; toegelaten: 1 of 2".
    const bool numbers_only = !allowed.empty() && allowed.front().is_number;
    if (numbers_only && !value.is_number()) message += "geen getal; ";
    message += "toegelaten: ";
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        // The last item is joined with " of ", earlier ones with a comma: three items read "1, 2
        // of 3".
        if (i > 0) message += i + 1 == allowed.size() ? " of " : ", ";
        if (allowed[i].is_number)
            message += std::to_string(allowed[i].number);
        else
            message += allowed[i].text;
    }
    message += ")";
    return message;
}

}  // namespace

// Anything that is not a number passes, because the type rule deals with it; amount_cents is asked
// about numbers only.
bool cents_fit(const CellValue& amount) {
    // The same conversion as the fiche record's, so the bound is the declaration's own.
    return !amount.is_number() || amount_cents(amount).has_value();
}

RuleFailures judge(const SchemaEntry& entry, const CellValue& value) {
    RuleFailures failures;
    // Has to come first: an empty cell would otherwise fail the type rule too, even where the
    // entry allows it to be empty.
    if (value.is_empty()) {
        if (entry.nullable != Nullable::yes) failures.add(RuleFailures::missing);
        return failures;
    }
    // Stands before the type check because that one returns early: a text with such a character in
    // a number field gets both failures.
    if (value.is_text() && has_xml_unsafe_char(value.as_text())) failures.add(RuleFailures::xml_unsafe);
    if (!has_type(entry.type, value)) {
        failures.add(RuleFailures::wrong_type);
        return failures;
    }
    if (value.is_text()) {
        const std::string& text = value.as_text();
        // Counting is skipped when neither limit is set. The limits are cast to an unsigned type,
        // so a negative one other than no_length_limit would turn into a huge number.
        if (entry.minlength != no_length_limit || entry.maxlength != no_length_limit) {
            const std::size_t length = utf8_length(text);
            if (entry.minlength != no_length_limit && length < static_cast<std::size_t>(entry.minlength))
                failures.add(RuleFailures::too_short);
            if (entry.maxlength != no_length_limit && length > static_cast<std::size_t>(entry.maxlength))
                failures.add(RuleFailures::too_long);
        }
        if (entry.regex != Pattern::none && !RE2::FullMatch(text, compiled(entry.regex)))
            failures.add(RuleFailures::pattern_mismatch);
    }
    if (!entry.allowed.empty() && !is_allowed(entry.allowed, value)) failures.add(RuleFailures::not_allowed);
    if (entry.in_cents && value.is_number() && !cents_fit(value)) failures.add(RuleFailures::amount_too_large);
    return failures;
}

std::vector<std::string> failure_messages(const SchemaEntry& entry, const CellValue& value, RuleFailures failures) {
    std::vector<std::string> messages;
    if (failures.has(RuleFailures::missing)) messages.emplace_back("waarde ontbreekt");
    if (failures.has(RuleFailures::wrong_type)) messages.push_back(type_message(entry.type));
    // judge sets the length bits for texts only, which is what permits as_text here. A text of 3
    // against a minimum of 5 gives "minstens 5 tekens (nu 3)", counted by the same function that
    // judged it.
    if (failures.has(RuleFailures::too_short) || failures.has(RuleFailures::too_long)) {
        const std::string now = " (nu " + std::to_string(utf8_length(value.as_text())) + ")";
        if (failures.has(RuleFailures::too_short)) messages.push_back("minstens " + chars(entry.minlength) + now);
        if (failures.has(RuleFailures::too_long)) messages.push_back("hoogstens " + chars(entry.maxlength) + now);
    }
    if (failures.has(RuleFailures::not_allowed)) messages.push_back(not_allowed_message(entry.allowed, value));
    if (failures.has(RuleFailures::pattern_mismatch)) messages.push_back(pattern_message(entry.regex));
    if (failures.has(RuleFailures::xml_unsafe)) messages.emplace_back("bevat een teken dat niet in XML kan");
    if (failures.has(RuleFailures::amount_too_large)) messages.emplace_back("bedrag te groot");
    return messages;
}

}  // namespace fiche
