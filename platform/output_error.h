#pragma once
// An output file that could not be written (folder read-only, file locked,
// disk full). `path` is the target the user knows, never the temporary file.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fiche {

class OutputError : public std::runtime_error {
public:
    OutputError(std::filesystem::path target, const std::string& detail)
        : std::runtime_error(detail), path_(std::move(target)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace fiche
