/*
 * Looks up relationships by type or id and works out the part names they lead to. A caller gets
 * the .rels name of a part from relationships_part_of, searches the elements read from it with a
 * find function, and passes the target found to resolve_relationship_target. Nothing here checks
 * that the resulting part exists.
 */
#include "xlsx/relationships.h"

namespace fiche {
namespace {

// An escape that is cut short or has a non-hex digit is kept as written: "a%20b" gives "a b",
// while "100%" and "%zz" stay unchanged.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            const int high = hex(text[i + 1]);
            const int low = hex(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Skips the two digits; the loop's own step skips the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

// The slash test keeps a longer last word from matching: a type ending in "/myworksheet" is not a
// "worksheet".
bool has_relationship_type(const Relationship& relationship, std::string_view kind) {
    const std::string_view type(relationship.type);
    return type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/';
}

// The result points into rels and is valid as long as that vector is not changed. External
// relationships are passed over because their targets lie outside the package.
const Relationship* find_relationship(const std::vector<Relationship>& rels, std::string_view kind) {
    for (const Relationship& r : rels)
        if (!r.external && has_relationship_type(r, kind)) return &r;
    return nullptr;
}

const Relationship* find_relationship_by_id(const std::vector<Relationship>& rels, std::string_view id) {
    for (const Relationship& r : rels)
        if (!r.external && r.id == id) return &r;
    return nullptr;
}

// A part without a folder gives "_rels/name.rels", and an empty part gives "_rels/.rels", the
// package's own relationships.
std::string relationships_part_of(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

std::string resolve_relationship_target(std::string_view source_part, std::string_view target) {
    // Decoded before the path is split, so an escaped slash or dot counts as a real one below.
    const std::string decoded = percent_decoded(target);
    std::string path;
    if (!decoded.empty() && decoded.front() == '/') {
        path = decoded.substr(1);
    } else {
        const auto slash = source_part.rfind('/');
        if (slash != std::string_view::npos) path = std::string(source_part.substr(0, slash + 1));
        path += decoded;
    }

    // Collapse "." and ".." segments; ".." above the root stays at the root.
    std::vector<std::string_view> segments;
    // The segments are views into path, so path must stay unchanged until resolved is built. From
    // "xl/worksheets/sheet1.xml", the target "../media/x.png" first becomes
    // "xl/worksheets/../media/x.png"; the ".." drops "worksheets", which leaves "xl/media/x.png".
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string resolved;
    for (const std::string_view segment : segments) {
        if (!resolved.empty()) resolved.push_back('/');
        resolved += segment;
    }
    return resolved;
}

}  // namespace fiche
