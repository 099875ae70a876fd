#pragma once
// Text kept aside while a file is being written, to be appended to it later:
// in memory up to a limit, beyond it in an anonymous temporary file that the
// system removes when it is closed (also when the process ends at once); on
// Windows in the user's temporary folder.

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fiche::jsonl {

using ByteSink = std::function<void(std::string_view)>;

// The temporary file cannot be made, written or read back.
class SpillError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpillFile {
public:
    explicit SpillFile(std::size_t memory_limit);

    void append(std::string_view text);

    // Hands everything appended, in order, to `sink`, then starts empty.
    void replay(const ByteSink& sink);

    std::size_t size() const { return on_disk_ + buffer_.size(); }
    bool spilled() const { return file_ != nullptr; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void move_buffer_to_disk();
    void write_to_disk(std::string_view text);

    std::size_t memory_limit_;
    std::string buffer_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::size_t on_disk_ = 0;
};

}  // namespace fiche::jsonl
