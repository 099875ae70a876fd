/*
 * Lets valijson walk stored nodes as if they were a JSON document. FlatLineAdapter wraps a
 * FlatValueAccess, which answers type and value questions from one node and hands out a FlatArray
 * or FlatObject for nodes with children. Their iterators step through node indices and make a new
 * adapter for each child, so validation descends the tree without building it. Everything here
 * points into a FlatLines it does not own, which must outlive the adapters and must not be cleared
 * while they are in use.
 */
#pragma once
// A valijson adapter over the lines of flat_lines.h, so that valijson judges
// a line where it was stored, without a JSON library's objects. Modelled on
// valijson's own adapters (adapters/json11_adapter.hpp): the value, object
// and array wrappers are a pointer and an index, cheap to copy; texts are
// read from the lines' buffer; the integers are strict integers, as
// nlohmann's adapter reads the integers of an nlohmann object.
//
// Included only by the schema check: valijson is private to this library.

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/internal/adapter.hpp>
#include <valijson/internal/basic_adapter.hpp>
#include <valijson/internal/frozen_value.hpp>

#include "declaration/jsonl/flat_lines.h"

namespace fiche::jsonl {

// Declared ahead because the containers name their iterators, and the iterators return adapters,
// before either is complete. The container functions that need the full types are defined at the
// end.
class FlatLineAdapter;
class FlatArrayIterator;
class FlatMemberIterator;

using FlatObjectMember = std::pair<std::string, FlatLineAdapter>;

// A node of the lines; the default one is an empty object, as valijson's
// adapters make it.
class FlatValue {
public:
    FlatValue() = default;
    FlatValue(const FlatLines& lines, std::uint32_t index) : lines_(&lines), index_(index) {}

    const FlatLines* lines() const { return lines_; }
    std::uint32_t index() const { return index_; }
    // Null only for a default value. For a real one the index is checked by FlatLines::node, which
    // throws when it is out of range.
    const FlatLines::Node* node() const { return lines_ == nullptr ? nullptr : &lines_->node(index_); }
    // Without lines the value answers as an object and as no other kind, so callers that have seen
    // array, integer or text may use node() without a null test.
    bool is(FlatLines::Kind kind) const {
        const FlatLines::Node* n = node();
        return n == nullptr ? kind == FlatLines::Kind::object : n->kind == kind;
    }
    // Meaningful for objects and arrays only: in a text node the same count is the length in
    // bytes, so the kind has to be checked first.
    std::uint32_t child_count() const {
        const FlatLines::Node* n = node();
        return n == nullptr ? 0 : n->count;
    }

private:
    const FlatLines* lines_ = nullptr;
    std::uint32_t index_ = 0;
};

// The children of an object or array node, as valijson iterates them.
class FlatArray {
public:
    using const_iterator = FlatArrayIterator;
    using iterator = FlatArrayIterator;

    FlatArray() = default;
    explicit FlatArray(FlatValue value) : value_(value) {}
    // Defined below, once the iterator is complete.
    FlatArrayIterator begin() const;
    FlatArrayIterator end() const;
    std::size_t size() const { return value_.child_count(); }

private:
    FlatValue value_;
};

// The members of an object node, with lookup by name besides iteration.
class FlatObject {
public:
    using const_iterator = FlatMemberIterator;
    using iterator = FlatMemberIterator;

    FlatObject() = default;
    explicit FlatObject(FlatValue value) : value_(value) {}
    FlatMemberIterator begin() const;
    FlatMemberIterator end() const;
    FlatMemberIterator find(const std::string& name) const;
    std::size_t size() const { return value_.child_count(); }

private:
    FlatValue value_;
};

// What valijson's BasicAdapter asks of a value.
class FlatValueAccess {
public:
    FlatValueAccess() = default;
    explicit FlatValueAccess(FlatValue value) : value_(value) {}

    // A copy that outlives the lines' buffers: as an nlohmann value, judged
    // by nlohmann's adapter. (valijson freezes values of schemas only.)
    valijson::adapters::FrozenValue* freeze() const {
        // Allocated with new and handed over: the caller owns the result and must delete it.
        return new valijson::adapters::NlohmannJsonFrozenValue(
            value_.lines() == nullptr ? nlohmann::json::object() : to_json(*value_.lines(), value_.index()));
    }

    // The kind is checked before the wrapper is made, because FlatArray itself accepts a node of
    // whatever kind and would take a text's length for a number of items.
    opt::optional<FlatArray> getArrayOptional() const {
        if (isArray()) return opt::make_optional(FlatArray(value_));
        return {};
    }
    bool getArraySize(std::size_t& result) const {
        if (!isArray()) return false;
        result = value_.child_count();
        return true;
    }
    // No node kind holds a boolean or a floating-point number, so these two refuse without
    // touching the result.
    bool getBool(bool&) const { return false; }
    bool getDouble(double&) const { return false; }
    bool getInteger(std::int64_t& result) const {
        if (!isInteger()) return false;
        // node() cannot be null here, since a value without lines is never an integer.
        result = value_.node()->integer;
        return true;
    }
    opt::optional<FlatObject> getObjectOptional() const {
        if (isObject()) return opt::make_optional(FlatObject(value_));
        return {};
    }
    bool getObjectSize(std::size_t& result) const {
        if (!isObject()) return false;
        result = value_.child_count();
        return true;
    }
    bool getString(std::string& result) const {
        if (!isString()) return false;
        // Copies the bytes out, so the string stays usable after the lines are cleared.
        result.assign(value_.lines()->text_of(*value_.node()));
        return true;
    }

    static bool hasStrictTypes() { return true; }
    bool isArray() const { return value_.is(FlatLines::Kind::array); }
    // This and the other constant answers follow from FlatLines::Kind, which has four values; a
    // new kind there needs its test and its getter here.
    bool isBool() const { return false; }
    bool isDouble() const { return false; }
    bool isInteger() const { return value_.is(FlatLines::Kind::integer); }
    bool isNull() const { return false; }
    // Integers are the only numbers stored, so both questions have one answer.
    bool isNumber() const { return isInteger(); }
    bool isObject() const { return value_.is(FlatLines::Kind::object); }
    bool isString() const { return value_.is(FlatLines::Kind::text); }

private:
    FlatValue value_;
};

// The type valijson is given. BasicAdapter supplies the interface and forwards to the
// FlatValueAccess it holds.
class FlatLineAdapter : public valijson::adapters::BasicAdapter<FlatLineAdapter, FlatArray, FlatObjectMember,
                                                                FlatObject, FlatValueAccess> {
public:
    FlatLineAdapter() = default;
    explicit FlatLineAdapter(FlatValue value) : BasicAdapter(FlatValueAccess(value)) {}
    // Dereferences line.lines, so a default FlatLine, whose pointer is null, must not be passed.
    explicit FlatLineAdapter(const FlatLine& line) : FlatLineAdapter(FlatValue(*line.lines, line.root)) {}
};

// Walks the consecutive children of a node.
class FlatArrayIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = FlatLineAdapter;
    using difference_type = FlatLineAdapter;
    using pointer = FlatLineAdapter*;
    using reference = FlatLineAdapter&;

    FlatArrayIterator(const FlatLines* lines, std::uint32_t index) : lines_(lines), index_(index) {}

    // Returns a fresh adapter by value, as no adapter object exists in the buffers to refer to.
    // The iterator must stand on a child: at the end of the range the index may belong to an
    // unrelated node.
    FlatLineAdapter operator*() const { return FlatLineAdapter(FlatValue(*lines_, index_)); }
    // The adapter is a temporary, so the proxy holds it while the arrow expression uses it.
    valijson::adapters::DerefProxy<FlatLineAdapter> operator->() const {
        return valijson::adapters::DerefProxy<FlatLineAdapter>(**this);
    }
    // Equal indices in different FlatLines are different places, so the lines are compared as
    // well.
    bool operator==(const FlatArrayIterator& other) const { return index_ == other.index_ && lines_ == other.lines_; }
    bool operator!=(const FlatArrayIterator& other) const { return !(*this == other); }
    const FlatArrayIterator& operator++() {
        ++index_;
        return *this;
    }
    FlatArrayIterator operator++(int) {
        FlatArrayIterator before = *this;
        ++index_;
        return before;
    }
    const FlatArrayIterator& operator--() {
        --index_;
        return *this;
    }
    // Computed in a signed type so that n may be negative. Nothing checks the range; the caller
    // keeps the result between begin and end.
    void advance(std::ptrdiff_t n) { index_ = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(index_) + n); }

private:
    const FlatLines* lines_;
    std::uint32_t index_;
};

// Steps like FlatArrayIterator but yields each child with its name.
class FlatMemberIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = FlatObjectMember;
    using difference_type = FlatObjectMember;
    using pointer = FlatObjectMember*;
    using reference = FlatObjectMember&;

    FlatMemberIterator(const FlatLines* lines, std::uint32_t index) : lines_(lines), index_(index) {}

    FlatObjectMember operator*() const {
        // The pair owns its name, so each dereference copies it into a new string.
        return FlatObjectMember(std::string(lines_->node(index_).name), FlatLineAdapter(FlatValue(*lines_, index_)));
    }
    valijson::adapters::DerefProxy<FlatObjectMember> operator->() const {
        return valijson::adapters::DerefProxy<FlatObjectMember>(**this);
    }
    bool operator==(const FlatMemberIterator& other) const { return index_ == other.index_ && lines_ == other.lines_; }
    bool operator!=(const FlatMemberIterator& other) const { return !(*this == other); }
    const FlatMemberIterator& operator++() {
        ++index_;
        return *this;
    }
    FlatMemberIterator operator++(int) {
        FlatMemberIterator before = *this;
        ++index_;
        return before;
    }
    const FlatMemberIterator& operator--() {
        --index_;
        return *this;
    }

private:
    const FlatLines* lines_;
    std::uint32_t index_;
};

// A default array has no node and yields null lines with index 0 from both begin and end, so a
// loop over it stops before dereferencing anything.
inline FlatArrayIterator FlatArray::begin() const {
    const FlatLines::Node* n = value_.node();
    return FlatArrayIterator(value_.lines(), n == nullptr ? 0 : n->first);
}
inline FlatArrayIterator FlatArray::end() const {
    const FlatLines::Node* n = value_.node();
    // One past the last child: children at 10, 11 and 12 give first 10, count 3 and end 13.
    return FlatArrayIterator(value_.lines(), n == nullptr ? 0 : n->first + n->count);
}
inline FlatMemberIterator FlatObject::begin() const {
    const FlatLines::Node* n = value_.node();
    return FlatMemberIterator(value_.lines(), n == nullptr ? 0 : n->first);
}
inline FlatMemberIterator FlatObject::end() const {
    const FlatLines::Node* n = value_.node();
    return FlatMemberIterator(value_.lines(), n == nullptr ? 0 : n->first + n->count);
}
// member() returns an index into the same nodes the iterators count in, so a hit can be advanced
// or compared with end(). A missing name, or an object without lines, gives end().
inline FlatMemberIterator FlatObject::find(const std::string& name) const {
    if (value_.lines() != nullptr) {
        if (const std::optional<std::uint32_t> found = value_.lines()->member(value_.index(), name)) {
            return FlatMemberIterator(value_.lines(), *found);
        }
    }
    return end();
}

}  // namespace fiche::jsonl

// Stands outside fiche::jsonl because a specialisation must be declared in a namespace that
// encloses the template.
template <>
struct valijson::adapters::AdapterTraits<fiche::jsonl::FlatLineAdapter> {
    using DocumentType = fiche::jsonl::FlatLines;
    static std::string adapterName() { return "FlatLineAdapter"; }
};
