// The two field schemas as the Belcotax 281.50 declaration needs them. Read a
// row as: field, type, minlength, maxlength, allowed, regex, nullable.

#include <stdexcept>
#include <string>

#include "form/schema.h"

namespace fiche {
namespace {

using enum ValueType;
using enum Pattern;
using enum Nullable;

// Fills the min and max columns of a row without a length limit, such as v0022_taalcode.
constexpr int dash = no_length_limit;
constexpr std::span<const AllowedValue> no_list{};

// The schemas take these lists as spans, which own nothing, so the arrays need static storage; a
// local array inside general_schema would leave the rows pointing at dead memory. A further income
// year needs its own array here and a table built from it below.
constexpr AllowedValue jaar_2023[] = {AllowedValue::integer(2023)};
constexpr AllowedValue jaar_2024[] = {AllowedValue::integer(2024)};
constexpr AllowedValue jaar_2025[] = {AllowedValue::integer(2025)};
constexpr AllowedValue jaar_2026[] = {AllowedValue::integer(2026)};
// Both words are 8 characters long, in step with the 8 to 8 length of v0010_bestandtype.
constexpr AllowedValue belcotax_or_test[] = {AllowedValue::word("BELCOTAX"), AllowedValue::word("BELCOTST")};
constexpr AllowedValue een_of_twee[] = {AllowedValue::integer(1), AllowedValue::integer(2)};
constexpr AllowedValue nul_of_een[] = {AllowedValue::integer(0), AllowedValue::integer(1)};

// An amount in cents: same rules as a number field, plus the cents bound.
constexpr SchemaEntry amount(std::string_view field) {
    // The final true is the cents bound, which the rows written out in full leave at its default.
    // A change here reaches all the amount columns of schema_28150 at once: N to P and R to V.
    return {field, number, 1, 13, no_list, digits, yes, true};
}

// The general-data schema of a year whose C3 must hold one of `income_year`.
constexpr std::array<SchemaEntry, 17> general_schema(std::span<const AllowedValue> income_year) {
    // Only the first row depends on the argument. The outer braces open the std::array, the inner
    // ones the plain array it holds. The function must stay constexpr, because the constinit
    // tables below are filled from it at compile time.
    return {{
    // field                    type     min   max   allowed           regex    nullable
    {"v0002_inkomstenjaar",     number,    4,    4, income_year,      none,    unset},
    {"v0010_bestandtype",       string,    8,    8, belcotax_or_test, none,    unset},
    {"v0011_aanmaakdatum",      string,   10,   10, no_list,          none,    unset},
    {"v0012_sequentieelnr",     number,    1,    4, no_list,          none,    unset},
    {"v0014_naam",              string,    1,   41, no_list,          none,    unset},
    {"v0015_adres",             string,    1,  200, no_list,          none,    unset},
    {"v0016_postcode",          number,    4,    4, no_list,          digits,  unset},
    {"v0017_gemeente",          string,    1,   27, no_list,          none,    unset},
    {"v0018_telefoonnummer",    string,    9,   12, no_list,          none,    unset},
    {"v0021_contactpersoon",    string,    1,   34, no_list,          none,    unset},
    {"v0022_taalcode",          string, dash, dash, no_list,          none,    unset},
    {"v0023_emailadres",        string,    1,   44, no_list,          email,   unset},
    {"v0024_nationaalnr",       string,   10,   10, no_list,          digits,  unset},
    {"v0025_typeenvoi",         string, dash, dash, no_list,          none,    unset},
    {"v0028_landwoonplaats",    string,    1,    5, no_list,          none,    unset},
    {"v0030_nationaalnummer",   any,      11,   11, no_list,          digits,  yes},
    {"a1007_division",          number,    1,    4, no_list,          digits,  unset},
    }};
}

}  // namespace

// The table without a year in its name is the one for 2023. With constinit the tables are ready
// before any code runs, so start-up code in another source file can read them whatever the
// initialisation order.
constinit const std::array<SchemaEntry, 17> schema_algemeen = general_schema(jaar_2023);
constinit const std::array<SchemaEntry, 17> schema_algemeen_2024 = general_schema(jaar_2024);
constinit const std::array<SchemaEntry, 17> schema_algemeen_2025 = general_schema(jaar_2025);
constinit const std::array<SchemaEntry, 17> schema_algemeen_2026 = general_schema(jaar_2026);

// The rows stand in column order, so index 0 is column A and index 13 is column N; a row inserted
// in the middle shifts those after it. The size is written out, so a 25th row does not compile
// until it is raised.
constinit const std::array<SchemaEntry, 24> schema_28150{{
    // field                            type     min   max   allowed      regex       nullable
    {"f2011_nationaalnr",               any,       8,   11, no_list,     digits,     yes},    // A
    {"f50_2110_kbonbr",                 any,      10,   13, no_list,     digits,     yes},    // B
    {"f50_2030_aardpersoon",            any,       1,    1, een_of_twee, digits,     no},     // C
    {"f2013_naam",                      string,    1,   41, no_list,     none,       no},     // D
    {"f2114_voornamen",                 string,    1,   15, no_list,     none,       yes},    // E
    {"f2015_adres",                     string,    1,  200, no_list,     none,       no},     // F
    {"f2016_postcodebelgisch",          number,    4,    4, no_list,     digits,     yes},    // G
    {"f2017_gemeente",                  string,    1,   27, no_list,     none,       no},     // H
    {"f2018_landwoonplaats",            number,    1,    5, no_list,     digits,     unset},  // I
    {"f2112_buitenlandspostnummer",     string,    1,   12, no_list,     none,       yes},    // J
    {"f2012_geboortedatum",             date,     10,   10, no_list,     dd_mm_jjjj, yes},    // K
    {"f2105_birthplace",                string,    1,   27, no_list,     none,       yes},    // L
    {"f50_2109_fiscaalidentificat",     any,       1,   20, no_list,     none,       yes},    // M
    amount("f50_2060_commissies"),                                                            // N
    amount("f50_2061_erelonenofvacatie"),                                                     // O
    amount("f50_2062_voordelenaardbedrag"),                                                   // P
    {"f50_2103_advantagenature",        string,    1,   32, no_list,     none,       yes},    // Q
    amount("f50_2063_kosten"),                                                                // R
    amount("f50_2064_totaal"),                                                                // S
    amount("f50_2066_sportremuneration"),                                                     // T
    amount("f50_2067_managerremuneration"),                                                   // U
    amount("f50_2065_werkelijkbetaaldb"),                                                     // V
    {"f50_2031_nihil",                  number,    1,    1, nul_of_een,  none,       yes},    // W
    {"f50_2099_comment",                string,    1,   32, no_list,     none,       yes},    // X
}};

// Compares names exactly, row by row, and returns the first match. The result refers into the
// caller's table, so it is valid only as long as that table; the constinit tables last the whole
// run.
const SchemaEntry& schema_entry(std::span<const SchemaEntry> schema, std::string_view field) {
    for (const SchemaEntry& entry : schema)
        if (entry.field == field) return entry;
    // A field that is not in the table throws instead of giving a default entry: asking
    // schema_28150 for v0014_naam, which only the general tables hold, ends in "veld zonder
    // schema: v0014_naam".
    throw std::logic_error("veld zonder schema: " + std::string(field));
}

}  // namespace fiche
