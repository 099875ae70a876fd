#include "platform/temporary_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/io_reason.h"
#include "platform/new_file_mode.h"
#include "platform/output_error.h"

namespace fiche {

TemporaryBeside::TemporaryBeside(const std::filesystem::path& target)
    : target_(target), mode_(output_mode_for(target)) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path name = short_temporary_name(folder);
        pending_.emplace(name);
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            path_ = name;
        } else {
            pending_.reset();
            if (errno != EEXIST) break;
        }
    }
    if (path_.empty()) throw OutputError(target_, "het tijdelijk bestand aanmaken mislukte: " + io_reason(errno));
}

TemporaryBeside::~TemporaryBeside() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void TemporaryBeside::commit() {
    // libxlsxwriter writes the file anew; it gets the permissions of the file
    // it replaces, or those any new file of the user gets.
    ::chmod(path_.c_str(), mode_);
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        throw OutputError(target_, "het vervangen mislukte: " + io_reason(errno));
    }
    committed_ = true;
}

}  // namespace fiche
