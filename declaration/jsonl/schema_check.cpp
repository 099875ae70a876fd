#include "declaration/jsonl/schema_check.h"

#include <map>
#include <stdexcept>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "declaration/jsonl/embedded_schemas.h"

namespace fiche::jsonl {

namespace {

// "urn:r:d:c:1:fr" and "urn:r:d:c:1" name the same schema; the suffix only
// chooses the language of labels and feedback.
std::string without_language(std::string id) {
    for (const char* suffix : {":fr", ":nl", ":de"}) {
        if (id.size() > 3 && id.ends_with(suffix)) {
            id.resize(id.size() - 3);
            break;
        }
    }
    return id;
}

}  // namespace

nlohmann::json schema_in_cents(nlohmann::json schema) {
    if (schema.is_object()) {
        const auto multiple = schema.find("multipleOf");
        if (multiple != schema.end() && multiple->is_number() && multiple->get<double>() == 0.01) {
            schema.erase(multiple);
            schema["type"] = "integer";
        }
    }
    if (schema.is_structured()) {
        for (auto& child : schema) {
            child = schema_in_cents(std::move(child));
        }
    }
    return schema;
}

struct SchemaSet::Impl {
    std::map<std::string, std::unique_ptr<valijson::Schema>> schemas;
    valijson::Validator validator;  // keeps the compiled patterns between lines
};

SchemaSet::SchemaSet() : impl_(std::make_unique<Impl>()) {
    for (const EmbeddedSchema& embedded : embedded_schemas()) {
        try {
            const nlohmann::json document = schema_in_cents(nlohmann::json::parse(embedded.text));
            auto schema = std::make_unique<valijson::Schema>();
            valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
            const valijson::adapters::NlohmannJsonAdapter adapter(document);
            parser.populateSchema(adapter, *schema);
            impl_->schemas.emplace(without_language(document.at("$id").get<std::string>()), std::move(schema));
        } catch (const std::exception& e) {
            throw std::logic_error("compiled-in schema " + std::string(embedded.file) + " cannot be used: " + e.what());
        }
    }
}

SchemaSet::~SchemaSet() = default;

std::vector<std::string> SchemaSet::problems(const nlohmann::json& line) {
    const auto s = line.find("$s");
    if (s == line.end() || !s->is_string()) {
        return {"de regel heeft geen $s"};
    }
    const auto schema = impl_->schemas.find(without_language(s->get<std::string>()));
    if (schema == impl_->schemas.end()) {
        return {"onbekend schema " + s->get<std::string>()};
    }
    const valijson::adapters::NlohmannJsonAdapter target(line);
    valijson::ValidationResults results;
    if (impl_->validator.validate(*schema->second, target, &results)) {
        return {};
    }
    std::vector<std::string> found;
    valijson::ValidationResults::Error error;
    while (results.popError(error)) {
        std::string where;
        for (const auto& step : error.context) {
            if (step != "<root>") {
                where += step;
            }
        }
        found.push_back((where.empty() ? "" : where + " ") + error.description);
    }
    return found;
}

std::vector<std::string> SchemaSet::schema_ids() const {
    std::vector<std::string> ids;
    for (const auto& [id, schema] : impl_->schemas) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace fiche::jsonl
