#pragma once
// Field schemas: for every field the rules a valid value keeps. A schema is a
// constant table of entries; the rule engine (schema_rules.h) judges one
// value against one entry.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace fiche {

// The kind of CellValue a field takes. `any` is an entry without a type rule.
enum class ValueType { any, number, string, date };

// The three patterns the schemas use; each must match the whole text.
enum class Pattern {
    none,
    digits,      // ^[0-9]*
    dd_mm_jjjj,  // ^[0-9]{2}/[0-9]{2}/[0-9]{4}
    email,       // ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]+$
};

// `unset` and `no` judge an empty value alike (it fails); only `yes` lets an
// empty value pass without any other rule looking at it.
enum class Nullable { unset, yes, no };

// One value of an `allowed` list: an integer or a text, never both. A text
// never equals a number, so the two kinds are kept apart.
struct AllowedValue {
    bool is_number = false;
    std::int64_t number = 0;
    std::string_view text;

    static constexpr AllowedValue integer(std::int64_t n) { return {true, n, {}}; }
    static constexpr AllowedValue word(std::string_view t) { return {false, 0, t}; }
};

inline constexpr int no_length_limit = -1;

struct SchemaEntry {
    std::string_view field;
    ValueType type = ValueType::any;
    int minlength = no_length_limit;  // characters, bound included
    int maxlength = no_length_limit;
    std::span<const AllowedValue> allowed;  // empty: no `allowed` rule
    Pattern regex = Pattern::none;
    Nullable nullable = Nullable::unset;
    // An amount that the fiche record turns into cents; its cents must fit a
    // signed 64-bit integer.
    bool in_cents = false;
};

// The 17 general-data fields and the 24 fields of a line, in the order of
// their tables.
extern const std::array<SchemaEntry, 17> schema_algemeen;
// The same general data for later years: only the allowed value of C3 differs.
extern const std::array<SchemaEntry, 17> schema_algemeen_2024;
extern const std::array<SchemaEntry, 17> schema_algemeen_2025;
extern const std::array<SchemaEntry, 17> schema_algemeen_2026;  // C3 = 2026
extern const std::array<SchemaEntry, 24> schema_28150;

// The entry of `field`; a name that is not in the schema is a programming
// error (std::logic_error).
const SchemaEntry& schema_entry(std::span<const SchemaEntry> schema, std::string_view field);

}  // namespace fiche
