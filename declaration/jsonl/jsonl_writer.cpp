#include "declaration/jsonl/jsonl_writer.h"

#include <stdexcept>

#include "declaration/jsonl/fiche_keys.h"
#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/layout_2026.h"

namespace fiche::jsonl {

namespace {

Failure row_failure(int sheet, std::int64_t row, std::string field, std::string message) {
    const std::string where = sheet == general_sheet_index ? sheet_name(sheet) : "rij " + std::to_string(row);
    return Failure{sheet, row, whole_row, std::move(field), "None", {where + ": " + message}};
}

std::int64_t cents_of(const FicheZones& z) {
    std::int64_t total = 0;
    for (const auto& amount : {z.commissions, z.fees, z.benefits, z.costs, z.paid, z.sport, z.trainers}) {
        total += amount.value_or(0);
    }
    return total;
}

}  // namespace

JsonlWriter::JsonlWriter(ByteSink sink, SchemaSet& schemas, std::size_t memory_limit)
    : sink_(std::move(sink)), schemas_(schemas), fiches_(memory_limit) {}

void JsonlWriter::require(State state, const char* call) const {
    if (state_ != state) {
        throw std::logic_error(std::string("JsonlWriter::") + call + " called out of order");
    }
}

bool JsonlWriter::fits_schema(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                              Failures& failures) {
    const std::vector<std::string> problems = schemas_.problems(object);
    if (problems.empty()) {
        return true;
    }
    std::string message = std::string(what) + " voldoet niet aan het schema " + object.value("$s", "") + ":";
    for (const auto& problem : problems) {
        message += " " + problem + ";";
    }
    failures.push_back(row_failure(sheet, row, object.value("$s", ""), message));
    return false;
}

std::string JsonlWriter::text_of(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                                 Failures& failures) {
    try {
        return line_text(object);
    } catch (const nlohmann::json::type_error&) {
        failures.push_back(row_failure(sheet, row, object.value("$s", ""),
                                       std::string(what) + " bevat tekst die geen geldige UTF-8 is"));
        return {};
    }
}

std::string JsonlWriter::checked_text(const nlohmann::json& object, int sheet, std::int64_t row, const char* what,
                                      Failures& failures) {
    if (!fits_schema(object, sheet, row, what, failures)) {
        return {};
    }
    return text_of(object, sheet, row, what, failures);
}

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
    contact_key_ = general.contact.key;
    debtor_key_ = general.debtor.key;
    return failures;
}

Failures JsonlWriter::add_fiche(const Fiche& fiche) {
    require(State::open, "add_fiche");
    Failures failures;

    const auto [key, fresh_key] = fiche_keys_.try_emplace(fiche.key, fiche.row);
    if (!fresh_key) {
        failures.push_back(Failure{line_sheet_index, fiche.row, pos_fiche_sleutel, "fiche_sleutel", fiche.key,
                                   {"rij " + std::to_string(fiche.row) + ": sleutel " + fiche.key + " komt ook voor op rij " +
                                    std::to_string(key->second) + "; elke sleutel mag maar eenmaal in de aangifte staan"}});
        return failures;
    }

    const std::string fiche_line =
        checked_text(fiche_object(fiche, contact_key_, debtor_key_), line_sheet_index, fiche.row, "de fiche", failures);
    if (!failures.empty()) {
        return failures;
    }

    // A beneficiary met before is judged by its text alone: the same text
    // passed its schema on its first row.
    const nlohmann::json resource = beneficiary_object(fiche.beneficiary);
    const std::string resource_text = text_of(resource, line_sheet_index, fiche.row, "de verkrijger", failures);
    if (!failures.empty()) {
        return failures;
    }
    const std::string digest = digest_hex(resource_text);
    std::string resource_line;
    const auto seen = beneficiaries_.find(fiche.beneficiary.key);
    if (seen == beneficiaries_.end()) {
        if (!fits_schema(resource, line_sheet_index, fiche.row, "de verkrijger", failures)) {
            return failures;
        }
        beneficiaries_.emplace(fiche.beneficiary.key, SeenBeneficiary{fiche.row, digest});
        resource_line = resource_text;
    } else if (seen->second.digest != digest) {
        failures.push_back(row_failure(line_sheet_index, fiche.row, "verkrijger",
                                       "dezelfde verkrijger (" + fiche.beneficiary.key + ") staat ook op rij " +
                                           std::to_string(seen->second.row) +
                                           " maar met andere gegevens; geef hem op elke rij dezelfde naam, adres en "
                                           "identificatie"));
        return failures;
    }

    if (!resource_line.empty()) {
        sink_(resource_line);
        ++summary_.resource_lines;
    }
    fiches_.append(fiche_line);
    ++summary_.fiche_lines;
    summary_.total_cents += cents_of(fiche.zones);
    return failures;
}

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

WriterSummary JsonlWriter::close() {
    require(State::open, "close");
    state_ = State::closed;
    fiches_.replay(sink_);
    if (!deletions_.empty()) {
        sink_(deletions_);
        deletions_.clear();
    }
    return summary_;
}

}  // namespace fiche::jsonl
