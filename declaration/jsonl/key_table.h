#pragma once
// A set of texts (the keys and identifications of a 2026 declaration) with a
// value per text, for a million of them without a million allocations: the
// texts are kept one after the other in large blocks, found through an
// open-addressing table of their hashes, and compared in full on a hit, so
// that two different texts are never taken for one.
//
// The texts and the entries live in blocks of a fixed size that never move:
// a table that grows allocates a new block rather than copying everything
// into one twice as large, so each page it uses is touched once (a first
// touch costs a page fault, and a growing buffer would touch about twice
// what it keeps).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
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
        if (key.size() > UINT32_MAX) throw std::length_error("KeyTable: key too long");
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const std::uint64_t hash = hash_of(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t slot = hash & (slots_.size() - 1);
        while (slots_[slot].index != empty_slot) {
            // The tag spares a look at the entry (elsewhere in memory) for
            // nearly every other key on the way.
            if (slots_[slot].tag == tag) {
                Entry& entry = entry_at(slots_[slot].index);
                if (std::string_view(entry.text, entry.length) == key) {
                    return {entry.value, false};
                }
            }
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = Slot{static_cast<std::uint32_t>(size_), tag};
        if (size_ % entries_per_block == 0) {
            entry_blocks_.emplace_back();
            entry_blocks_.back().reserve(entries_per_block);  // filled without ever moving
        }
        std::vector<Entry>& block = entry_blocks_.back();
        block.push_back(Entry{keep_text(key), static_cast<std::uint32_t>(key.size()), std::move(value)});
        ++size_;
        return {block.back().value, true};
    }

    std::size_t size() const { return size_; }

private:
    static constexpr std::uint32_t empty_slot = UINT32_MAX;
    static constexpr std::size_t entries_per_block = 4096;
    static constexpr std::size_t text_block_size = std::size_t{256} << 10;

    // No hash: growing the table hashes the texts again, which costs less
    // than the memory a hash per entry would take (and touch).
    struct Entry {
        const char* text;  // in a text block
        std::uint32_t length;
        Value value;
    };

    struct Slot {
        std::uint32_t index = empty_slot;  // of an entry
        std::uint32_t tag = 0;             // the high half of its hash
    };

    struct TextBlock {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    // Eight bytes at a time, each word multiplied in, then mixed, so that
    // keys sharing a long prefix spread over the table's low bits. Only
    // this table sees these hashes: they need not be the same on every machine.
    static std::uint64_t hash_of(std::string_view text) {
        std::uint64_t hash = 14695981039346656037ULL ^ text.size();
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
            hash ^= hash >> 29;
        }
        for (; at < text.size(); ++at) {
            hash = (hash ^ static_cast<unsigned char>(text[at])) * 1099511628211ULL;
        }
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        hash *= 0xc4ceb9fe1a85ec53ULL;
        hash ^= hash >> 33;
        return hash;
    }

    Entry& entry_at(std::size_t index) { return entry_blocks_[index / entries_per_block][index % entries_per_block]; }

    const char* keep_text(std::string_view text) {
        if (text_blocks_.empty() || text_blocks_.back().capacity - text_blocks_.back().used < text.size()) {
            // A text longer than a block gets a block of its own.
            const std::size_t capacity = std::max(text_block_size, text.size());
            text_blocks_.push_back(TextBlock{std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
        }
        TextBlock& block = text_blocks_.back();
        char* kept = block.bytes.get() + block.used;
        if (!text.empty()) std::memcpy(kept, text.data(), text.size());
        block.used += text.size();
        return kept;
    }

    void grow() {
        if (slots_.size() >= (std::size_t{1} << 31)) throw std::length_error("KeyTable: too many keys");
        std::vector<Slot> slots(slots_.empty() ? 1024 : slots_.size() * 2);
        for (std::size_t i = 0; i < size_; ++i) {
            const Entry& entry = entry_at(i);
            const std::uint64_t hash = hash_of(std::string_view(entry.text, entry.length));
            std::size_t slot = hash & (slots.size() - 1);
            while (slots[slot].index != empty_slot) slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = Slot{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(hash >> 32)};
        }
        slots_ = std::move(slots);
    }

    std::vector<Slot> slots_;
    std::vector<std::vector<Entry>> entry_blocks_;
    std::vector<TextBlock> text_blocks_;
    std::size_t size_ = 0;
};

}  // namespace fiche::jsonl
