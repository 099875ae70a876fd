#pragma once
// Named temporary files that an interrupted run must not leave behind: they
// hold a declaration's national numbers. While registered, a path is removed
// by the SIGINT and SIGTERM handlers this installs (only where the signal
// still has its default action), which then end the process as the signal
// would have. The registry is a fixed table, so the handler only reads
// memory that is always there and calls unlink.

#include <cstddef>
#include <filesystem>

namespace fiche {

class PendingTemporary {
public:
    // Registers `path`; when the table is full, the path is not registered
    // (the file is still removed by its owner on every path but a signal).
    explicit PendingTemporary(const std::filesystem::path& path);
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    bool registered() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// A name for a temporary file in `folder`: short (13 bytes), so that it fits
// wherever the target's name fits, hidden, and random.
std::filesystem::path short_temporary_name(const std::filesystem::path& folder);

}  // namespace fiche
