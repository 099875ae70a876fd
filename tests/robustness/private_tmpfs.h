#pragma once
// A small tmpfs mounted over a fresh folder and seen by this test process
// only (its own mount namespace), so that a test can give the tool a full
// disk or a read-only folder for real. Needs root (CAP_SYS_ADMIN), as the
// test suite has here and in CI; elsewhere the tests that use it skip.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace fiche::test {

class PrivateTmpfs {
public:
    // Why this process cannot mount its own file systems, or empty when it can.
    static std::optional<std::string> unavailable();

    // Mounts a tmpfs of `bytes` (whole pages) over a new temporary folder.
    // Call unavailable() first; throws std::runtime_error when mounting fails.
    explicit PrivateTmpfs(std::uint64_t bytes);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

    // Nothing can be created, written, renamed or removed in it any more.
    void make_read_only();

    std::uint64_t free_bytes() const;

    // Fills the file system with one filler file until at most `bytes` are
    // left free (tmpfs counts whole pages).
    void fill_leaving(std::uint64_t bytes, std::string_view filler_name = ".vol");

private:
    TempFolder folder_;
};

}  // namespace fiche::test
