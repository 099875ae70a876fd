/*
 * Builds the objects of the declaration line by line and turns such an object into its text. The
 * builders share one habit: an empty text or an absent amount that goes through put_text or
 * put_amount leaves no member behind, while members set directly are written even when empty.
 * line_text then walks the top-level members and picks the writer for each value: whole cents
 * under an amount zone become euros, everything else keeps its JSON form. Nothing is kept between
 * calls.
 */
#include "declaration/jsonl/json_lines.h"

#include <array>
#include <algorithm>

#include "declaration/jsonl/amounts.h"
#include "declaration/jsonl/json_text.h"

namespace fiche::jsonl {

namespace {

using nlohmann::json;

void put_text(json& object, const char* name, const std::string& text) {
    if (!text.empty()) {
        object[name] = text;
    }
}

// Absent and zero differ: no value writes no member, while 0 cents writes the zone with 0.
void put_amount(json& object, const char* zone, const std::optional<std::int64_t>& cents) {
    if (cents) {
        object[zone] = *cents;
    }
}

// The country is set even when empty, so an address always has at least the member "l".
json address_object(const Address& address) {
    json a = json::object();
    put_text(a, "s", address.street);
    put_text(a, "p", address.postcode);
    put_text(a, "c", address.city);
    a["l"] = address.country;
    return a;
}

// line_text relies on this list to know which integers are cents. An amount put into a fiche under
// a name missing here would come out as 1250 instead of 12.5.
constexpr std::array<const char*, 8> amount_zones = {"2060", "2061", "2062", "2063", "2065", "2066", "2067", "2068"};

}  // namespace

bool is_amount_zone(const std::string& name) {
    return std::find(amount_zones.begin(), amount_zones.end(), name) != amount_zones.end();
}

json contact_object(const Contact& contact) {
    json c = {{"$s", contact_schema}, {"k", contact.key}, {"e", contact.email}, {"l", contact.language}};
    if (!contact.first_names.empty()) {
        c["fn"] = contact.first_names;
    }
    if (!contact.last_names.empty()) {
        c["ln"] = contact.last_names;
    }
    // The numbers are gathered first, so that a contact without any gets no "p" at all rather than
    // an empty object.
    json phone = json::object();
    put_text(phone, "l", contact.landline);
    put_text(phone, "m", contact.mobile);
    if (!phone.empty()) {
        c["p"] = std::move(phone);
    }
    return c;
}

// The doubled braces matter: {{"cbein", x}} makes an object with one member, whereas {"cbein", x}
// would make an array of two texts.
json debtor_object(const Debtor& debtor) {
    return {{"$s", organisation_schema},
            {"k", debtor.key},
            {"i", {{"cbein", debtor.cbein}}},
            {"n", {{"nl", debtor.name}}},
            {"a", address_object(debtor.address)}};
}

// The kind decides the schema and which data are used: for an organisation the ssin, first names
// and birth data are ignored even when filled in.
json beneficiary_object(const Beneficiary& b) {
    json ids = json::object();
    json object;
    if (b.kind == BeneficiaryKind::natural_person) {
        object = {{"$s", person_schema}, {"k", b.key}};
        put_text(ids, "ssin", b.ssin);
        put_text(ids, "cbein", b.cbein);
        put_text(ids, "tin", b.tin);
        if (!b.name.empty()) {
            // A person's name goes out as an array of one text, an organisation's as a plain text
            // under "nl".
            object["ln"] = json::array({b.name});
        }
        if (!b.first_names.empty()) {
            object["fn"] = b.first_names;
        }
        put_text(object, "bd", b.birth_date);
        put_text(object, "bp", b.birthplace);
    } else {
        object = {{"$s", organisation_schema}, {"k", b.key}, {"n", {{"nl", b.name}}}};
        put_text(ids, "cbein", b.cbein);
        put_text(ids, "tin", b.tin);
    }
    if (!ids.empty()) {
        object["i"] = std::move(ids);
    }
    object["a"] = address_object(b.address);
    return object;
}

json fiche_object(const Fiche& fiche, const std::string& contact_key, const std::string& debtor_key) {
    const FicheZones& z = fiche.zones;
    json f = {{"$s", fiche_schema_2026}, {"b", fiche.beneficiary.key}, {"c", contact_key}, {"d", debtor_key}, {"k", fiche.key}};
    put_text(f, "2010", z.sequence);
    // Three cases: unset writes no 2031, set to false writes the text "0", set to true the text
    // "1".
    if (z.nihil) {
        f["2031"] = *z.nihil ? "1" : "0";
    }
    put_amount(f, "2060", z.commissions);
    put_amount(f, "2061", z.fees);
    put_amount(f, "2062", z.benefits);
    put_amount(f, "2063", z.costs);
    put_amount(f, "2065", z.paid);
    put_amount(f, "2066", z.sport);
    put_amount(f, "2067", z.trainers);
    put_text(f, "2099", z.comment);
    put_text(f, "2103", z.nature);
    put_text(f, "2107", z.profession);
    if (z.correction) {
        f["2205"] = "3";
    }
    return f;
}

json deletion_object(const Deletion& deletion) { return {{"$s", delete_fiche_schema}, {"k", deletion.key}}; }

namespace {

// A member's value as dump writes it, nested objects and arrays member by
// member (in key order, as dump), without a temporary text per value.
void append_value(std::string& out, const json& value) {
    switch (value.type()) {
        case json::value_t::string: append_json_string(out, value.get_ref<const std::string&>()); return;
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [name, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                append_json_string(out, name);
                out += ':';
                append_value(out, member);
            }
            out += '}';
            return;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (const json& item : value) {
                if (!first) out += ',';
                first = false;
                append_value(out, item);
            }
            out += ']';
            return;
        }
        // Numbers, booleans and null end here; they have no members to walk, so dump writes them
        // whole. An integer reaching this point is written unchanged, without conversion to euros.
        default: out += value.dump(-1, ' ', false, json::error_handler_t::strict); return;
    }
}

}  // namespace

std::string line_text(const json& object) {
    std::string text;
    text.reserve(512);
    text += '{';
    bool first = true;
    for (const auto& [name, value] : object.items()) {
        if (!first) {
            text += ',';
        }
        first = false;
        append_json_string(text, name);
        text += ':';
        // Both tests are needed: the name alone would send a text to the euro writer, the type
        // alone would divide other integers. Only the top level is looked at, so {"2060":1250}
        // gives 12.5 but the same member inside a nested object stays 1250.
        if (value.is_number_integer() && is_amount_zone(name)) {
            append_euros(text, value.get<std::int64_t>());
        } else {
            append_value(text, value);
        }
    }
    text += "}\n";
    return text;
}

}  // namespace fiche::jsonl
