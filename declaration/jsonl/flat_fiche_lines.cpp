/*
 * Builds one fiche or beneficiary as nodes in a FlatLines and returns the index of its root.
 * Nested objects and arrays are stored first, because the member that holds them needs their
 * position and count. The outer members gather on the stack meanwhile and are stored last, by
 * add_line.
 */
#include "declaration/jsonl/flat_fiche_lines.h"

#include "declaration/jsonl/fiche_members.h"
#include "declaration/jsonl/json_lines.h"

namespace fiche::jsonl {
namespace {

FlatLines::Children store_address(FlatLines& lines, const Address& address) {
    FlatLines::Members a(lines);
    a.text_if_given("c", address.city);
    // Written even when empty, unlike the other address members.
    a.text("l", address.country);
    a.text_if_given("p", address.postcode);
    a.text_if_given("s", address.street);
    return lines.store(a);
}

}  // namespace

std::uint32_t add_fiche_line(FlatLines& lines, const Fiche& fiche, std::string_view contact_key,
                             std::string_view debtor_key) {
    FlatLines::Members f(lines);
    put_fiche_members(f, fiche, contact_key, debtor_key);
    return lines.add_line(f);
}

std::uint32_t add_beneficiary_line(FlatLines& lines, const Beneficiary& b) {
    const FlatLines::Children address = store_address(lines, b.address);
    FlatLines::Members r(lines);
    if (b.kind == BeneficiaryKind::natural_person) {
        FlatLines::Members ids(lines);
        ids.text_if_given("cbein", b.cbein);
        ids.text_if_given("ssin", b.ssin);
        ids.text_if_given("tin", b.tin);
        // Storing no members is allowed and gives a count of 0, which is how "i" is left out
        // below.
        const FlatLines::Children id_members = lines.store(ids);
        const FlatLines::Children first_names = lines.store_texts(b.first_names);
        FlatLines::Children last_names;
        if (!b.name.empty()) {
            FlatLines::Members name(lines);
            // An array item has no name, hence the empty one; the family name becomes an array of
            // one text.
            name.text({}, b.name);
            last_names = lines.store(name);
        }
        // From here members go in by order of name, whatever order their contents were stored in.
        r.text("$s", person_schema);
        r.object("a", address);
        r.text_if_given("bd", b.birth_date);
        r.text_if_given("bp", b.birthplace);
        if (first_names.count != 0) {
            r.array("fn", first_names);
        }
        if (id_members.count != 0) {
            r.object("i", id_members);
        }
        r.text("k", b.key);
        if (last_names.count != 0) {
            r.array("ln", last_names);
        }
    } else {
        FlatLines::Members ids(lines);
        ids.text_if_given("cbein", b.cbein);
        ids.text_if_given("tin", b.tin);
        const FlatLines::Children id_members = lines.store(ids);
        FlatLines::Members names(lines);
        // An organisation's name is written even when empty, so "n" always has one member, while a
        // person's empty name drops "ln".
        names.text("nl", b.name);
        const FlatLines::Children name_members = lines.store(names);
        r.text("$s", organisation_schema);
        r.object("a", address);
        if (id_members.count != 0) {
            r.object("i", id_members);
        }
        r.text("k", b.key);
        r.object("n", name_members);
    }
    return lines.add_line(r);
}

}  // namespace fiche::jsonl
