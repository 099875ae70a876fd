/*
 * Holds appended text in memory and moves it to a temporary file when the next piece would take it
 * past the limit. What is on disk is older than what is in the buffer, and replay() relies on this
 * by giving the file first and the buffer after it.
 */
#include "declaration/jsonl/spill_file.h"

#include <algorithm>
#include <vector>

#include "platform/file_access.h"

namespace fiche::jsonl {

SpillFile::SpillFile(std::size_t memory_limit) : memory_limit_(memory_limit) {}

void SpillFile::append(std::string_view text) {
    // With a limit of 10, 8 bytes held and 5 arriving, the 8 go to disk and the 5 stay in memory.
    // The buffer is moved even when `text` is too large for it, as writing `text` first would
    // break the order.
    if (buffer_.size() + text.size() > memory_limit_) {
        move_buffer_to_disk();
        if (text.size() > memory_limit_) {
            write_to_disk(text);
            return;
        }
    }
    if (buffer_.capacity() < memory_limit_) {
        // Once, the whole limit: the buffer never grows by copying itself,
        // and only the pages it fills are ever touched.
        buffer_.reserve(memory_limit_);
    }
    buffer_.append(text);
}

void SpillFile::move_buffer_to_disk() {
    write_to_disk(buffer_);
    buffer_.clear();
}

void SpillFile::write_to_disk(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (!file_) {
        file_.reset(open_anonymous_temporary());
        if (!file_) {
            throw SpillError("tijdelijk bestand kan niet aangemaakt worden");
        }
    }
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
        throw SpillError("tijdelijk bestand kan niet geschreven worden");
    }
    on_disk_ += text.size();
}

void SpillFile::replay(const ByteSink& sink) {
    if (file_) {
        // C requires a flush or a repositioning between writing to a stream and reading from it.
        if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
            throw SpillError("tijdelijk bestand kan niet gelezen worden");
        }
        std::vector<char> chunk(std::size_t{1} << 20);
        std::size_t left = on_disk_;
        while (left > 0) {
            const std::size_t want = std::min(left, chunk.size());
            if (std::fread(chunk.data(), 1, want, file_.get()) != want) {
                throw SpillError("tijdelijk bestand kan niet gelezen worden");
            }
            sink(std::string_view(chunk.data(), want));
            left -= want;
        }
        file_.reset();
        on_disk_ = 0;
    }
    if (!buffer_.empty()) {
        sink(buffer_);
        buffer_.clear();
    }
}

}  // namespace fiche::jsonl
