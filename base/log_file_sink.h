#pragma once
// The log file "Fiche28150_log.txt" as an spdlog sink. Besides ordinary lines it writes
// one line whose value is read in pieces, so that a value as large as the
// whole declaration is never held in memory to be logged.

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace fiche {

// Up to `capacity` bytes of a value from `offset`; 0 at its end.
using PieceReader = std::function<std::size_t(std::uint64_t offset, char* destination, std::size_t capacity)>;

// A log file that cannot be used; what() says why, in Dutch.
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LogFileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
public:
    // Takes over `file`, open for appending (see open_log_for_appending).
    explicit LogFileSink(std::FILE* file);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    // One line in this sink's layout: `before`, the value read through
    // `read`, then `after`.
    void log_in_pieces(const spdlog::details::log_msg& head, std::string_view after, const PieceReader& read);

private:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

    std::FILE* file_ = nullptr;
};

}  // namespace fiche
