/*
 * Judges a line against the schema its "$s" names, with one template serving both nlohmann objects
 * and flat lines. At construction each embedded schema is converted to cents, its pattern and
 * format rules are collected as TextChecks and taken out, and the rest is given to valijson.
 * problems() then runs the text checks itself, lets valijson judge the remainder and returns the
 * findings of both. Collecting has to come before removing, since the removal uses the places
 * collected to make sure that no rule is dropped unseen.
 */
#include "declaration/jsonl/schema_check.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "declaration/jsonl/embedded_schemas.h"
#include "declaration/jsonl/flat_line_adapter.h"
#include "declaration/jsonl/schema_patterns.h"

namespace fiche::jsonl {

namespace {

// "urn:r:d:c:1:fr" and "urn:r:d:c:1" name the same schema; the suffix only
// chooses the language of labels and feedback.
std::string without_language(std::string id) {
    for (const char* suffix : {":fr", ":nl", ":de"}) {
        // The size test keeps an id that consists of nothing but a suffix from becoming empty.
        if (id.size() > 3 && id.ends_with(suffix)) {
            id.resize(id.size() - 3);
            break;
        }
    }
    return id;
}

// A pattern or format of a schema, applied by schema_patterns.h to the
// member at `member` (a JSON pointer into the line).
struct TextCheck {
    nlohmann::json::json_pointer member;
    std::vector<std::string> path;  // the member's names from the line down, as in `member`
    std::string rule_text;
    TextRule rule = nullptr;
};

// In a JSON pointer "~" is written "~0" and "/" is written "~1", so a member named "a/b" becomes
// "a~1b" and stays one step instead of two.
std::string escaped(const std::string& name) {
    std::string out;
    for (const char c : name) {
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return out;
}

// Follows "properties" and local "$ref"s from the root, as a line's members
// nest, and records every pattern and format met with the member it governs.
void collect_text_checks(const nlohmann::json& root, const nlohmann::json& node, const std::string& schema_at,
                         const std::string& member, std::vector<TextCheck>& checks, std::set<std::string>& reached,
                         int depth) {
    // The depth limit ends the walk when a "$ref" leads back to itself. A rule whose place is
    // first met beyond it is missing from `reached`, and remove_text_rules() then throws for it.
    if (!node.is_object() || depth > 16) {
        return;
    }
    if (const auto ref = node.find("$ref"); ref != node.end() && ref->is_string()) {
        const std::string target = ref->get<std::string>();
        if (!target.starts_with("#/")) {
            throw std::logic_error("schema reference outside the schema: " + target);
        }
        // The schema place jumps to the target while the member stays the same.
        // remove_text_rules() meets a shared rule where it is written, so two members that refer
        // to "#/definitions/x" give two checks but one entry, "/definitions/x/pattern", in
        // `reached`.
        collect_text_checks(root, root.at(nlohmann::json::json_pointer(target.substr(1))), target.substr(1), member,
                            checks, reached, depth + 1);
    }
    for (const char* keyword : {"pattern", "format"}) {
        const auto found = node.find(keyword);
        if (found == node.end()) {
            continue;
        }
        // The prefix lets formats share one lookup with the patterns: "date" is looked up as
        // "format:date".
        const std::string text = (std::string(keyword) == "format" ? "format:" : "") + found->get<std::string>();
        const TextRule rule = text_rule_for(text);
        if (rule == nullptr) {
            throw std::logic_error("schema rule without a function in schema_patterns: " + text);
        }
        nlohmann::json::json_pointer pointer(member);
        std::vector<std::string> path;
        // back() gives the last step and parent_pointer() drops it, so each name is inserted at
        // the front: "/i/ssin" first gives "ssin", then "i" before it. The names come out
        // unescaped, as the flat line's lookup needs them.
        for (nlohmann::json::json_pointer step = pointer; !step.empty(); step = step.parent_pointer()) {
            path.insert(path.begin(), step.back());
        }
        checks.push_back(TextCheck{std::move(pointer), std::move(path), text, rule});
        reached.insert(schema_at + "/" + keyword);
    }
    if (const auto properties = node.find("properties"); properties != node.end() && properties->is_object()) {
        for (const auto& [name, sub] : properties->items()) {
            collect_text_checks(root, sub, schema_at + "/properties/" + escaped(name), member + "/" + escaped(name),
                                checks, reached, depth + 1);
        }
    }
}

// Removes every pattern and format; one that the walk above did not reach
// (inside "items", "oneOf" ...) would be lost, so it is a defect.
void remove_text_rules(nlohmann::json& node, const std::string& schema_at, const std::set<std::string>& reached) {
    if (node.is_object()) {
        for (const char* keyword : {"pattern", "format"}) {
            if (node.contains(keyword)) {
                if (!reached.contains(schema_at + "/" + keyword)) {
                    throw std::logic_error("schema rule the check cannot apply at " + schema_at);
                }
                node.erase(keyword);
            }
        }
        // This walk enters every member and list element, not just "properties", which is how it
        // finds rules that collect_text_checks() passed by. Places are spelled with the same
        // escaping, or they would not match `reached`.
        for (auto& [name, sub] : node.items()) {
            remove_text_rules(sub, schema_at + "/" + escaped(name), reached);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            remove_text_rules(node[i], schema_at + "/" + std::to_string(i), reached);
        }
    }
}

}  // namespace

nlohmann::json schema_in_cents(nlohmann::json schema) {
    if (schema.is_object()) {
        const auto multiple = schema.find("multipleOf");
        // Exact comparison works here because 0.01 read from the schema's text and the literal
        // round to the same double. Any other "multipleOf" stays as it is.
        if (multiple != schema.end() && multiple->is_number() && multiple->get<double>() == 0.01) {
            schema.erase(multiple);
            schema["type"] = "integer";
        }
    }
    // Lists are entered as well as objects, so an amount inside a "oneOf" is converted too. Each
    // child is moved out and its converted form put back in its place.
    if (schema.is_structured()) {
        for (auto& child : schema) {
            child = schema_in_cents(std::move(child));
        }
    }
    return schema;
}

struct SchemaSet::Impl {
    struct Loaded {
        std::unique_ptr<valijson::Schema> schema;
        std::vector<TextCheck> text_checks;
    };
    // Keyed by the schema id without its language suffix, the same form in which problems() looks
    // it up.
    std::map<std::string, Loaded> schemas;
    valijson::Validator validator;

    // The overloads of schema_of(), governed_text() and adapter_of() take in the differences
    // between the two kinds of line.
    template <class Line>
    std::vector<std::string> problems(const Line& line);
};

SchemaSet::SchemaSet() : impl_(std::make_unique<Impl>()) {
    for (const EmbeddedSchema& embedded : embedded_schemas()) {
        try {
            nlohmann::json document = schema_in_cents(nlohmann::json::parse(embedded.text));
            Impl::Loaded loaded;
            std::set<std::string> reached;
            collect_text_checks(document, document, "", "", loaded.text_checks, reached, 0);
            remove_text_rules(document, "", reached);
            loaded.schema = std::make_unique<valijson::Schema>();
            valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
            const valijson::adapters::NlohmannJsonAdapter adapter(document);
            parser.populateSchema(adapter, *loaded.schema);
            // at() throws when a schema has no "$id", which ends in the logic_error below. When
            // two schemas differ only in language suffix, emplace() keeps the first.
            impl_->schemas.emplace(without_language(document.at("$id").get<std::string>()), std::move(loaded));
        } catch (const std::exception& e) {
            throw std::logic_error("compiled-in schema " + std::string(embedded.file) + " cannot be used: " + e.what());
        }
    }
}

SchemaSet::~SchemaSet() = default;

namespace {

// What a line is judged by, for an nlohmann object and for a flat line.
std::optional<std::string> schema_of(const nlohmann::json& line) {
    const auto s = line.find("$s");
    if (s == line.end() || !s->is_string()) {
        return std::nullopt;
    }
    return s->get<std::string>();
}

std::optional<std::string> schema_of(const FlatLine& line) {
    const std::optional<std::string_view> s = line.schema();
    if (!s) {
        return std::nullopt;
    }
    return std::string(*s);
}

// The text a pattern or format governs, when the line has it as a text.
std::optional<std::string_view> governed_text(const nlohmann::json& line, const TextCheck& check) {
    // A member that is absent or not a text passes this check; whether it is required and what
    // type it has is for valijson to judge.
    if (!line.contains(check.member)) {
        return std::nullopt;
    }
    const nlohmann::json& value = line.at(check.member);
    if (!value.is_string()) {
        return std::nullopt;
    }
    // A view into the line itself, so it is valid as long as the line is neither changed nor
    // destroyed.
    return value.get_ref<const std::string&>();
}

std::optional<std::string_view> governed_text(const FlatLine& line, const TextCheck& check) {
    // Goes down one name at a time from the line's root: for {"i", "ssin"} it finds the node of
    // "i" and then "ssin" within it.
    std::uint32_t at = line.root;
    for (const std::string& name : check.path) {
        const std::optional<std::uint32_t> member = line.lines->member(at, name);
        if (!member) {
            return std::nullopt;
        }
        at = *member;
    }
    const FlatLines::Node& value = line.lines->node(at);
    if (value.kind != FlatLines::Kind::text) {
        return std::nullopt;
    }
    return line.lines->text_of(value);
}

valijson::adapters::NlohmannJsonAdapter adapter_of(const nlohmann::json& line) {
    return valijson::adapters::NlohmannJsonAdapter(line);
}

FlatLineAdapter adapter_of(const FlatLine& line) { return FlatLineAdapter(line); }

}  // namespace

template <class Line>
std::vector<std::string> SchemaSet::Impl::problems(const Line& line) {
    const std::optional<std::string> id = schema_of(line);
    if (!id) {
        return {"de regel heeft geen $s"};
    }
    const auto schema = schemas.find(without_language(*id));
    if (schema == schemas.end()) {
        return {"onbekend schema " + *id};
    }
    const Loaded& loaded = schema->second;
    std::vector<std::string> found;
    for (const TextCheck& check : loaded.text_checks) {
        const std::optional<std::string_view> text = governed_text(line, check);
        if (text && !check.rule(*text)) {
            // The pointer's leading slash is cut off, so "/i/ssin" is reported as "[i/ssin] does
            // not match ...".
            found.push_back("[" + check.member.to_string().substr(1) + "] does not match " + check.rule_text);
        }
    }
    const auto target = adapter_of(line);
    // Without a results object valijson stops at the first broken rule and
    // keeps no messages: the common case, a line that fits, costs less.
    if (validator.validate(*loaded.schema, target, nullptr)) {
        // Not necessarily empty: the text checks may have found something that valijson no longer
        // knows about.
        return found;
    }
    valijson::ValidationResults results;
    // The line is judged a second time, now with a results object, to collect the messages that
    // the first run did not keep.
    validator.validate(*loaded.schema, target, &results);
    valijson::ValidationResults::Error error;
    while (results.popError(error)) {
        std::string where;
        // The context is the path to the value. "<root>" is left out, so a finding about the line
        // as a whole has no place in front of it.
        for (const auto& step : error.context) {
            if (step != "<root>") {
                where += step;
            }
        }
        found.push_back((where.empty() ? "" : where + " ") + error.description);
    }
    return found;
}

std::vector<std::string> SchemaSet::problems(const nlohmann::json& line) { return impl_->problems(line); }

std::vector<std::string> SchemaSet::problems(const FlatLine& line) { return impl_->problems(line); }

std::vector<std::string> SchemaSet::schema_ids() const {
    std::vector<std::string> ids;
    // The ids come out sorted, as the map keeps them, and without language suffix.
    for (const auto& [id, schema] : impl_->schemas) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace fiche::jsonl
