#pragma once
// JSON lines as the schema check reads them, without a JSON library's
// objects: the values of many lines in two buffers (the nodes, and the bytes
// of their texts) that keep their capacity when cleared, so that building a
// line costs no allocation once the buffers have grown.
//
// The members of an object (the items of an array) are consecutive nodes;
// an object's node points at its first member and holds their number. A
// member's name is a literal of the code that builds the line. Integers are
// amounts in whole cents, as the schema check judges them (schema_check.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fiche::jsonl {

class FlatLines {
public:
    enum class Kind : std::uint8_t { object, array, text, integer };

    struct Node {
        Kind kind = Kind::object;
        std::string_view name;        // a member's name; empty for an array item or a line
        std::uint64_t name_word = 0;  // the name's bytes as one number, when it has at most 8 (see member())
        std::uint32_t first = 0;      // object, array: index of the first child; text: offset in the texts
        std::uint32_t count = 0;      // object, array: number of children; text: length
        std::int64_t integer = 0;     // integer only
    };

    // The children of an object or array node, once stored.
    struct Children {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // The members of one object while it is being built, on the stack: a
    // nested object or array is stored first, then the members that hold it.
    class Members {
    public:
        static constexpr std::size_t capacity = 24;

        explicit Members(FlatLines& lines) : lines_(lines) {}
        void text(std::string_view name, std::string_view value);
        void text_if_given(std::string_view name, std::string_view value) {
            if (!value.empty()) text(name, value);
        }
        void integer(std::string_view name, std::int64_t value);
        // An amount as the whole cents the schema check judges (see
        // schema_check.h); left out when not given.
        void amount_if_given(std::string_view name, const std::optional<std::int64_t>& cents) {
            if (cents) integer(name, *cents);
        }
        void object(std::string_view name, Children members);
        void array(std::string_view name, Children items);

    private:
        friend class FlatLines;
        Node& next(std::string_view name, Kind kind);

        FlatLines& lines_;
        std::array<Node, capacity> members_{};
        std::size_t size_ = 0;
    };

    // Empties the buffers, keeping their capacity.
    void clear();

    // Stores the members of an object (nested in a line, or a line's own).
    Children store(const Members& members);
    // Stores texts as the items of an array.
    Children store_texts(const std::vector<std::string>& items);
    // Stores `members` as a line: the index of its node, for line().
    std::uint32_t add_line(const Members& members);

    const Node& node(std::uint32_t index) const { return nodes_.at(index); }
    std::string_view text_of(const Node& node) const { return std::string_view(texts_).substr(node.first, node.count); }
    // The member called `name` of the object node at `object`, if any.
    // valijson asks an object for every property of its schema in turn, and
    // the names of the lines' members are short: they are compared as one
    // number each, without a call to memcmp.
    std::optional<std::uint32_t> member(std::uint32_t object, std::string_view name) const;

    // A name of at most 8 bytes as one number: its bytes, zero-padded.
    static std::uint64_t name_word(std::string_view name);

private:
    std::uint32_t keep_text(std::string_view text);
    std::uint32_t next_index() const;

    std::vector<Node> nodes_;
    std::string texts_;
};

// One stored line: the lines it lives in, valid until they are cleared.
struct FlatLine {
    const FlatLines* lines = nullptr;
    std::uint32_t root = 0;

    // The text of the line's "$s", if it has one.
    std::optional<std::string_view> schema() const;
};

// The line as a JSON object: for tests, and for the rare need of a copy
// that outlives the buffers.
nlohmann::json to_json(const FlatLines& lines, std::uint32_t node);
inline nlohmann::json to_json(const FlatLine& line) { return to_json(*line.lines, line.root); }

}  // namespace fiche::jsonl
