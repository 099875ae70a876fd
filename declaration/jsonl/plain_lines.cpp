/*
 * Writes a fiche or beneficiary as one line of JSON, appended directly to the caller's string. An
 * ObjectText puts the opening brace when made, commas between members, and the closing brace on
 * close(). A nested object is a second ObjectText on the string that member() returns. Both write
 * to that same string, so the inner one must be closed before the outer one gets its next member.
 */
#include "declaration/jsonl/plain_lines.h"

#include "declaration/jsonl/amounts.h"
#include "declaration/jsonl/fiche_members.h"
#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/json_text.h"

namespace fiche::jsonl {
namespace {

// The members of one object, written in the order they are given: the
// callers give them in the order of nlohmann's object (sorted by name).
// Member names are plain ASCII and need no escaping.
class ObjectText {
public:
    explicit ObjectText(std::string& out) : out_(out) { out_ += '{'; }
    ObjectText(const ObjectText&) = delete;
    ObjectText& operator=(const ObjectText&) = delete;

    // Has to be called by hand: no destructor adds the brace, and an object left open makes the
    // line invalid JSON.
    void close() { out_ += '}'; }

    // Starts a member; its value is written next.
    std::string& member(const char* name) {
        // The comma goes before a member rather than after it, so leaving out optional members
        // leaves no stray comma.
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }

    void text(const char* name, std::string_view value) { append_json_string(member(name), value); }

    void text_if_given(const char* name, std::string_view value) {
        if (!value.empty()) {
            text(name, value);
        }
    }

    // An amount in euros, from the exact cents.
    void amount_if_given(const char* name, const std::optional<std::int64_t>& cents) {
        // Zero cents counts as given and is written; an absent amount leaves the member out.
        if (cents) {
            append_euros(member(name), *cents);
        }
    }

    void texts(const char* name, const std::vector<std::string>& values) {
        std::string& out = member(name);
        out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i != 0) {
                out += ',';
            }
            append_json_string(out, values[i]);
        }
        out += ']';
    }

private:
    std::string& out_;
    bool first_ = true;
};

void append_address(std::string& out, const Address& address) {
    ObjectText a(out);
    a.text_if_given("c", address.city);
    // The country is written even when empty, unlike the other parts.
    a.text("l", address.country);
    a.text_if_given("p", address.postcode);
    a.text_if_given("s", address.street);
    a.close();
}

}  // namespace

void append_fiche_line(std::string& out, const Fiche& fiche, std::string_view contact_key,
                       std::string_view debtor_key) {
    ObjectText f(out);
    put_fiche_members(f, fiche, contact_key, debtor_key);
    f.close();
    out += '\n';
}

void append_beneficiary_line(std::string& out, const Beneficiary& b) {
    ObjectText r(out);
    if (b.kind == BeneficiaryKind::natural_person) {
        r.text("$s", person_schema);
        append_address(r.member("a"), b.address);
        r.text_if_given("bd", b.birth_date);
        r.text_if_given("bp", b.birthplace);
        if (!b.first_names.empty()) {
            r.texts("fn", b.first_names);
        }
        // Tested before the object is opened, because member() writes the name at once and could
        // not take it back if all three numbers were empty.
        if (!b.cbein.empty() || !b.ssin.empty() || !b.tin.empty()) {
            ObjectText ids(r.member("i"));
            ids.text_if_given("cbein", b.cbein);
            ids.text_if_given("ssin", b.ssin);
            ids.text_if_given("tin", b.tin);
            ids.close();
        }
        r.text("k", b.key);
        // The name goes out as a list of one text: a name X gives "ln":["X"].
        if (!b.name.empty()) {
            std::string& out_ln = r.member("ln");
            out_ln += '[';
            append_json_string(out_ln, b.name);
            out_ln += ']';
        }
    } else {
        r.text("$s", organisation_schema);
        append_address(r.member("a"), b.address);
        if (!b.cbein.empty() || !b.tin.empty()) {
            ObjectText ids(r.member("i"));
            ids.text_if_given("cbein", b.cbein);
            ids.text_if_given("tin", b.tin);
            ids.close();
        }
        r.text("k", b.key);
        ObjectText names(r.member("n"));
        // An organisation's name is written even when empty, where a person's empty name drops the
        // whole member.
        names.text("nl", b.name);
        names.close();
    }
    r.close();
    out += '\n';
}

}  // namespace fiche::jsonl
