/*
 * Stores JSON values as nodes that refer to each other by index and to their texts by offset, so
 * both buffers can grow without breaking a link. Members collects one object's nodes outside the
 * buffer, and store appends them in one go, which keeps siblings consecutive. Children thus always
 * precede the node that holds them, and a line's root comes last. Clearing invalidates every
 * index, offset and view handed out before.
 */
#include "declaration/jsonl/flat_lines.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace fiche::jsonl {

FlatLines::Node& FlatLines::Members::next(std::string_view name, Kind kind) {
    // A fiche line takes at most 18 members, which leaves room under the capacity of 24; going
    // past it throws before anything is written.
    if (size_ == capacity) {
        throw std::logic_error("FlatLines: an object with more members than the line kinds have");
    }
    Node& node = members_[size_++];
    node = Node{kind, name, FlatLines::name_word(name), 0, 0, 0};
    return node;
}

void FlatLines::Members::text(std::string_view name, std::string_view value) {
    Node& node = next(name, Kind::text);
    // The bytes enter the shared buffer at once, while the node waits in members_ until store.
    node.first = lines_.keep_text(value);
    node.count = static_cast<std::uint32_t>(value.size());
}

void FlatLines::Members::integer(std::string_view name, std::int64_t value) {
    next(name, Kind::integer).integer = value;
}

void FlatLines::Members::object(std::string_view name, Children members) {
    Node& node = next(name, Kind::object);
    node.first = members.first;
    node.count = members.count;
}

void FlatLines::Members::array(std::string_view name, Children items) {
    Node& node = next(name, Kind::array);
    node.first = items.first;
    node.count = items.count;
}

// Gives 0 for an empty name and for one longer than 8 bytes, so equal words alone do not prove
// equal names. The value depends on the machine's byte order and serves only for comparison within
// the process.
std::uint64_t FlatLines::name_word(std::string_view name) {
    std::uint64_t word = 0;
    if (!name.empty() && name.size() <= sizeof word) {  // an empty view may hold no pointer at all
        std::memcpy(&word, name.data(), name.size());
    }
    return word;
}

void FlatLines::clear() {
    nodes_.clear();
    texts_.clear();
}

std::uint32_t FlatLines::next_index() const {
    // The margin of 24 leaves room for a full Members after the check, so its indices still fit 32
    // bits.
    if (nodes_.size() >= std::numeric_limits<std::uint32_t>::max() - Members::capacity) {
        throw std::length_error("FlatLines: too many nodes");
    }
    return static_cast<std::uint32_t>(nodes_.size());
}

std::uint32_t FlatLines::keep_text(std::string_view text) {
    // Keeps every offset and length within 32 bits. An empty text is fine: its offset is the
    // current end and its length 0.
    if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("FlatLines: too much text");
    }
    const auto offset = static_cast<std::uint32_t>(texts_.size());
    texts_.append(text);
    return offset;
}

FlatLines::Children FlatLines::store(const Members& members) {
    // The index is read before the insertion, when the buffer's size is still the position of the
    // first member.
    const Children children{next_index(), static_cast<std::uint32_t>(members.size_)};
    nodes_.insert(nodes_.end(), members.members_.begin(),
                  members.members_.begin() + static_cast<std::ptrdiff_t>(members.size_));
    return children;
}

FlatLines::Children FlatLines::store_texts(const std::vector<std::string>& items) {
    const std::uint32_t first = next_index();
    for (const std::string& item : items) {
        const std::uint32_t offset = keep_text(item);
        // Only node goes into nodes_ per item, its bytes going to texts_, so the items stay
        // consecutive.
        nodes_.push_back(Node{Kind::text, {}, 0, offset, static_cast<std::uint32_t>(item.size()), 0});
    }
    return Children{first, static_cast<std::uint32_t>(items.size())};
}

std::uint32_t FlatLines::add_line(const Members& members) {
    const Children children = store(members);
    // Taken after the members are stored: three members at 10 to 12 put the root at 13.
    const std::uint32_t root = next_index();
    nodes_.push_back(Node{Kind::object, {}, 0, children.first, children.count, 0});
    return root;
}

std::optional<std::uint32_t> FlatLines::member(std::uint32_t object, std::string_view name) const {
    const Node& holder = node(object);
    if (holder.kind != Kind::object) {
        return std::nullopt;
    }
    const std::uint32_t end = holder.first + holder.count;
    if (name.size() <= sizeof(std::uint64_t)) {
        const std::uint64_t word = name_word(name);
        for (std::uint32_t i = holder.first; i < end; ++i) {
            // The size settles what the word cannot: a stored name over 8 bytes has word 0, like
            // an empty one. If a name occurs twice, the first is returned.
            if (nodes_[i].name_word == word && nodes_[i].name.size() == name.size()) {
                return i;
            }
        }
        return std::nullopt;
    }
    for (std::uint32_t i = holder.first; i < end; ++i) {
        if (nodes_[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Needs lines to be set. The view points into the text buffer, which may move when another line is
// added.
std::optional<std::string_view> FlatLine::schema() const {
    const std::optional<std::uint32_t> s = lines->member(root, "$s");
    if (!s || lines->node(*s).kind != FlatLines::Kind::text) {
        return std::nullopt;
    }
    return lines->text_of(lines->node(*s));
}

nlohmann::json to_json(const FlatLines& lines, std::uint32_t index) {
    const FlatLines::Node& node = lines.node(index);
    switch (node.kind) {
        case FlatLines::Kind::text:
            return nlohmann::json(lines.text_of(node));
        case FlatLines::Kind::integer:
            return nlohmann::json(node.integer);
        case FlatLines::Kind::array: {
            nlohmann::json items = nlohmann::json::array();
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                items.push_back(to_json(lines, i));
            }
            return items;
        }
        case FlatLines::Kind::object: {
            nlohmann::json members = nlohmann::json::object();
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                // nlohmann's object sorts by name, so the stored order is not kept, and a repeated
                // name keeps its last value.
                members[std::string(lines.node(i).name)] = to_json(lines, i);
            }
            return members;
        }
    }
    throw std::logic_error("FlatLines: unknown kind");
}

}  // namespace fiche::jsonl
