#include "declaration/jsonl/spill_file.h"

#include <algorithm>
#include <vector>

#include "platform/file_access.h"

namespace fiche::jsonl {

SpillFile::SpillFile(std::size_t memory_limit) : memory_limit_(memory_limit) {}

void SpillFile::append(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() > memory_limit_) {
        move_buffer_to_disk();
    }
}

void SpillFile::move_buffer_to_disk() {
    if (!file_) {
        file_.reset(open_anonymous_temporary());
        if (!file_) {
            throw SpillError("tijdelijk bestand kan niet aangemaakt worden");
        }
    }
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
        throw SpillError("tijdelijk bestand kan niet geschreven worden");
    }
    on_disk_ += buffer_.size();
    buffer_.clear();
}

void SpillFile::replay(const ByteSink& sink) {
    if (file_) {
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
