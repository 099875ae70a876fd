#pragma once
// A set of texts (the keys and identifications of a 2026 declaration) with a
// value per text, for a million of them without a million allocations: the
// texts are kept one after the other in one buffer, found through an
// open-addressing table of their hashes, and compared in full on a hit, so
// that two different texts are never taken for one.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiche::jsonl {

template <class Value>
class KeyTable {
public:
    // The value kept for `key`, inserting `value` when the key is new; the
    // bool is true for a new key. The reference is valid until the next call.
    std::pair<Value&, bool> try_emplace(std::string_view key, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::uint64_t hash = hash_of(key);
        std::size_t slot = hash & (slots_.size() - 1);
        while (slots_[slot] != empty_slot) {
            Entry& entry = entries_[slots_[slot]];
            if (entry.hash == hash && text_of(entry) == key) return {entry.value, false};
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{hash, texts_.size(), key.size(), std::move(value)});
        texts_.append(key);
        return {entries_.back().value, true};
    }

    std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::uint32_t empty_slot = UINT32_MAX;

    struct Entry {
        std::uint64_t hash;
        std::size_t offset;  // of the text in texts_
        std::size_t length;
        Value value;
    };

    // FNV-1a, then mixed, so that keys sharing a long prefix spread over the
    // table's low bits.
    static std::uint64_t hash_of(std::string_view text) {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ULL;
        }
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return hash;
    }

    std::string_view text_of(const Entry& entry) const {
        return std::string_view(texts_).substr(entry.offset, entry.length);
    }

    void grow() {
        std::vector<std::uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, empty_slot);
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            std::size_t slot = entries_[i].hash & (slots.size() - 1);
            while (slots[slot] != empty_slot) slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = i;
        }
        slots_ = std::move(slots);
    }

    std::vector<std::uint32_t> slots_;  // index into entries_, or empty_slot
    std::vector<Entry> entries_;
    std::string texts_;
};

}  // namespace fiche::jsonl
