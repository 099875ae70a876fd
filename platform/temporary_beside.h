#pragma once
// A fresh file name beside a target, for a library that writes straight to a
// path (libxlsxwriter): renamed over the target only once the file is
// complete, and removed otherwise.

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "platform/pending_temporaries.h"

namespace fiche {

class TemporaryBeside {
public:
    // Creates the file under a short fresh name, private, registered for
    // removal on SIGINT and SIGTERM; throws OutputError.
    explicit TemporaryBeside(const std::filesystem::path& target);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Gives the file the permissions of the file it replaces (or those any
    // new file of the user gets) and renames it over the target; throws
    // OutputError.
    void commit();

private:
    std::filesystem::path target_;
    mode_t mode_;
    std::filesystem::path path_;
    std::optional<PendingTemporary> pending_;
    bool committed_ = false;
};

}  // namespace fiche
