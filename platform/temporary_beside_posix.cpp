#include "platform/temporary_beside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/new_file_mode.h"
#include "platform/output_error.h"

namespace fiche {

TemporaryBeside::TemporaryBeside(const std::filesystem::path& target) : target_(target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw OutputError(target_, std::string("tijdelijk bestand: ") + std::strerror(errno));
    ::close(fd);
    path_ = pattern;
}

TemporaryBeside::~TemporaryBeside() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void TemporaryBeside::commit() {
    // The writer made the file anew, private; an output gets the permissions
    // any new file of the user gets.
    ::chmod(path_.c_str(), new_file_mode());
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        throw OutputError(target_, std::string("vervangen: ") + std::strerror(errno));
    }
    committed_ = true;
}

}  // namespace fiche
