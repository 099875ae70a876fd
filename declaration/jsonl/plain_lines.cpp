#include "declaration/jsonl/plain_lines.h"

#include "declaration/jsonl/amounts.h"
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

    void close() { out_ += '}'; }

    // Starts a member; its value is written next.
    std::string& member(const char* name) {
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

    void euros_if_given(const char* name, const std::optional<std::int64_t>& cents) {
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
    a.text("l", address.country);
    a.text_if_given("p", address.postcode);
    a.text_if_given("s", address.street);
    a.close();
}

}  // namespace

void append_fiche_line(std::string& out, const Fiche& fiche, std::string_view contact_key,
                       std::string_view debtor_key) {
    const FicheZones& z = fiche.zones;
    ObjectText f(out);
    f.text("$s", fiche_schema_2026);
    f.text_if_given("2010", z.sequence);
    if (z.nihil) {
        f.text("2031", *z.nihil ? "1" : "0");
    }
    f.euros_if_given("2060", z.commissions);
    f.euros_if_given("2061", z.fees);
    f.euros_if_given("2062", z.benefits);
    f.euros_if_given("2063", z.costs);
    f.euros_if_given("2065", z.paid);
    f.euros_if_given("2066", z.sport);
    f.euros_if_given("2067", z.trainers);
    f.text_if_given("2099", z.comment);
    f.text_if_given("2103", z.nature);
    f.text_if_given("2107", z.profession);
    if (z.correction) {
        f.text("2205", "3");
    }
    f.text("b", fiche.beneficiary.key);
    f.text("c", contact_key);
    f.text("d", debtor_key);
    f.text("k", fiche.key);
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
        if (!b.cbein.empty() || !b.ssin.empty() || !b.tin.empty()) {
            ObjectText ids(r.member("i"));
            ids.text_if_given("cbein", b.cbein);
            ids.text_if_given("ssin", b.ssin);
            ids.text_if_given("tin", b.tin);
            ids.close();
        }
        r.text("k", b.key);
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
        names.text("nl", b.name);
        names.close();
    }
    r.close();
    out += '\n';
}

}  // namespace fiche::jsonl
