#pragma once
// A fresh file name beside a target, for a library that writes straight to a
// path (libxlsxwriter): renamed over the target only once the file is
// complete, and removed otherwise.

#include <filesystem>

namespace fiche {

class TemporaryBeside {
public:
    // Creates the file, private; throws OutputError.
    explicit TemporaryBeside(const std::filesystem::path& target);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Gives the file the permissions any new file of the user gets and
    // renames it over the target; throws OutputError.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    bool committed_ = false;
};

}  // namespace fiche
