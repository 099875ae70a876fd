/*
 * Takes a declaration through open, add_fiche and add_deletion, finish_checks and close, with
 * state_ and checks_finished_ guarding that order. Contact, debtor and deletion lines are built as
 * JSON objects and judged on the spot; fiche and beneficiary lines are written straight as text
 * while line_check_ judges the same data separately. Resource lines reach the sink immediately,
 * fiches wait in fiches_ and deletions in deletions_ until close. Faults in the data come back as
 * Failures, calls out of order throw std::logic_error.
 */
#include "declaration/jsonl/jsonl_writer.h"

#include <stdexcept>

#include "declaration/jsonl/fiche_keys.h"
#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/layout_2026.h"
#include "declaration/jsonl/plain_lines.h"

namespace fiche::jsonl {

namespace {

// Only the general sheet is named by its name; on the other sheets the row leads the message, as
// in "rij 7: ...".
Failure row_failure(int sheet, std::int64_t row, std::string field, std::string message) {
    const std::string where = sheet == general_sheet_index ? sheet_name(sheet) : "rij " + std::to_string(row);
    return Failure{sheet, row, whole_row, std::move(field), "None", {where + ": " + message}};
}

Failure utf8_failure(int sheet, std::int64_t row, std::string schema, const char* what) {
    return row_failure(sheet, row, std::move(schema), std::string(what) + " bevat tekst die geen geldige UTF-8 is");
}

// Absent amounts count as zero: commissions of 1250 and costs of 300 with the rest unset give
// 1550. A new amount zone must be added here too, or the summary's total misses it.
std::int64_t cents_of(const FicheZones& z) {
    std::int64_t total = 0;
    for (const auto& amount : {z.commissions, z.fees, z.benefits, z.costs, z.paid, z.sport, z.trainers}) {
        total += amount.value_or(0);
    }
    return total;
}

}  // namespace

JsonlWriter::JsonlWriter(ByteSink sink, SchemaSet& schemas, std::size_t memory_limit, FicheKeys fiche_keys)
    : sink_(std::move(sink)),
      schemas_(schemas),
      fiches_(memory_limit),
      fiche_key_check_(fiche_keys),
      line_check_(std::make_unique<LineSchemaCheck>()) {}

JsonlWriter::~JsonlWriter() = default;

void JsonlWriter::require(State state, const char* call) const {
    if (state_ != state) {
        throw std::logic_error(std::string("JsonlWriter::") + call + " called out of order");
    }
}

// All problems of one object go into a single failure, filed under the schema the object itself
// names in "$s".
bool JsonlWriter::fits_schema(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                              Failures& failures) {
    const std::vector<std::string> problems = schemas_.problems(object);
    if (problems.empty()) {
        return true;
    }
    failures.push_back(schema_failure(object.value("$s", ""), sheet, row, what, problems));
    return false;
}

// The empty text returned on failure is no signal of its own; callers go by `failures`.
std::string JsonlWriter::text_of(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                                 Failures& failures) {
    try {
        return line_text(object);
    } catch (const nlohmann::json::type_error&) {
        failures.push_back(utf8_failure(sheet, row, object.value("$s", ""), what));
        return {};
    }
}

// Clearing keeps the buffer's capacity for the next row. After false, `out` may hold the start of
// a line, so the caller must return without using it.
template <class Append>
bool JsonlWriter::plain_text(std::string& out, const Append& append, std::int64_t row, const char* schema,
                             const char* what, Failures& failures) {
    out.clear();
    try {
        append(out);
        return true;
    } catch (const nlohmann::json::type_error&) {
        failures.push_back(utf8_failure(line_sheet_index, row, schema, what));
        return false;
    }
}

std::string JsonlWriter::checked_text(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                                      Failures& failures) {
    if (!fits_schema(object, sheet, row, what, failures)) {
        return {};
    }
    return text_of(object, sheet, row, what, failures);
}

// Both lines are checked into the same list, so one call reports the faults of both, and one bad
// line keeps the other from the sink as well.
Failures JsonlWriter::open(const GeneralData& general) {
    require(State::fresh, "open");
    state_ = State::open;
    Failures failures;
    const std::string contact = checked_text(contact_object(general.contact), general_sheet_index, 0, "de contactpersoon", failures);
    const std::string debtor = checked_text(debtor_object(general.debtor), general_sheet_index, 0, "de aangever", failures);
    if (failures.empty()) {
        sink_(contact);
        sink_(debtor);
        summary_.resource_lines += 2;
    }
    // Kept even after a failure: the state is already open, so fiches can still be added and
    // checked against these keys.
    contact_key_ = general.contact.key;
    debtor_key_ = general.debtor.key;
    return failures;
}

// The first failure ends the row, before anything is sent to the line check, the sink or the
// totals. What was recorded on the way stays: a fiche key claimed by a row that then fails on its
// text still counts as used for later rows.
Failures JsonlWriter::add_fiche(const Fiche& fiche) {
    require(State::open, "add_fiche");
    if (checks_finished_) {
        throw std::logic_error("JsonlWriter::add_fiche called after finish_checks");
    }
    Failures failures;

    if (fiche_key_check_ == FicheKeys::checked_here) {
        // try_emplace hands back the row stored first: with the same key on rows 5 and 9, the call
        // for row 9 gets 5, and the message names both.
        const auto [first_row, fresh_key] = fiche_keys_.try_emplace(fiche.key, fiche.row);
        if (!fresh_key) {
            failures.push_back(Failure{line_sheet_index, fiche.row, pos_fiche_sleutel, "fiche_sleutel", fiche.key,
                                       {"rij " + std::to_string(fiche.row) + ": sleutel " + fiche.key +
                                        " komt ook voor op rij " + std::to_string(first_row) +
                                        "; elke sleutel mag maar eenmaal in de aangifte staan"}});
            return failures;
        }
    }

    // The lines are judged against their schemas on the check's thread;
    // what it finds comes back from finish_checks().
    const auto fiche_text = [&](std::string& out) { append_fiche_line(out, fiche, contact_key_, debtor_key_); };
    if (!plain_text(fiche_line_, fiche_text, fiche.row, fiche_schema_2026, "de fiche", failures)) {
        return failures;
    }

    // A beneficiary met before is judged by its text alone: the same text
    // was judged against its schema on its first row.
    const Beneficiary& beneficiary = fiche.beneficiary;
    const char* beneficiary_schema =
        beneficiary.kind == BeneficiaryKind::natural_person ? person_schema : organisation_schema;
    const auto beneficiary_text = [&](std::string& out) { append_beneficiary_line(out, beneficiary); };
    if (!plain_text(resource_line_, beneficiary_text, fiche.row, beneficiary_schema, "de verkrijger", failures)) {
        return failures;
    }
    // The digest covers the whole line, so a change in any written field, such as the postcode,
    // shows up without keeping the earlier text. Later rows are compared with the beneficiary's
    // first row, not with the one just before.
    const std::uint64_t text_digest = digest(resource_line_);
    const auto [seen, first_time] =
        beneficiaries_.try_emplace(beneficiary.key, SeenBeneficiary{fiche.row, text_digest});
    if (!first_time && seen.digest != text_digest) {
        failures.push_back(row_failure(line_sheet_index, fiche.row, "verkrijger",
                                       "dezelfde verkrijger (" + beneficiary.key + ") staat ook op rij " +
                                           std::to_string(seen.row) +
                                           " maar met andere gegevens; geef hem op elke rij dezelfde naam, adres en "
                                           "identificatie"));
        return failures;
    }
    // Reached only when the row passed every check above. The schema verdict is still pending
    // here, so the counts below are provisional until finish_checks.
    line_check_->add_fiche(fiche.row, fiche, contact_key_, debtor_key_);
    if (first_time) {
        line_check_->add_beneficiary(fiche.row, beneficiary);
        sink_(resource_line_);
        ++summary_.resource_lines;
    }
    fiches_.append(fiche_line_);
    ++summary_.fiche_lines;
    summary_.total_cents += cents_of(fiche.zones);
    return failures;
}

// Allowed before or after finish_checks, since deletions are judged here and not by line_check_. A
// refused deletion does not hold back the fiches in close; only the returned failures tell the
// caller.
Failures JsonlWriter::add_deletion(const Deletion& deletion) {
    require(State::open, "add_deletion");
    Failures failures;
    const std::string line = checked_text(deletion_object(deletion), deletion_sheet_index, deletion.row, "de verwijdering", failures);
    if (failures.empty()) {
        deletions_ += line;
        ++summary_.deletion_lines;
    }
    return failures;
}

Failures JsonlWriter::finish_checks() {
    require(State::open, "finish_checks");
    if (checks_finished_) {
        throw std::logic_error("JsonlWriter::finish_checks called twice");
    }
    // The flags are set after finish returns, so if it throws, close still refuses to run.
    Failures failures = line_check_->finish();
    checks_finished_ = true;
    checked_lines_failed_ = !failures.empty();
    return failures;
}

WriterSummary JsonlWriter::close() {
    require(State::open, "close");
    if (!checks_finished_) {
        throw std::logic_error("JsonlWriter::close called before finish_checks");
    }
    // Closed before any byte is written: if the sink throws halfway, a second close is refused
    // instead of sending the fiches again.
    state_ = State::closed;
    if (checked_lines_failed_) {
        // A fiche line failed its schema: none of them is written.
        summary_.fiche_lines = 0;
    } else {
        fiches_.replay(sink_);
    }
    // The deletions go out as one piece, and the sink is not called when there are none.
    if (!deletions_.empty()) {
        sink_(deletions_);
        deletions_.clear();
    }
    return summary_;
}

}  // namespace fiche::jsonl
