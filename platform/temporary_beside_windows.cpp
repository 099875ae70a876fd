#include "platform/temporary_beside.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/io_reason.h"
#include "platform/output_error.h"
#include "platform/replace_file_windows.h"
#include "platform/windows_error.h"

namespace fiche {

TemporaryBeside::TemporaryBeside(const std::filesystem::path& target) : target_(target), mode_(0) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path name = short_temporary_name(folder);
        pending_.emplace(name);
        const int fd = ::_wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            ::_close(fd);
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
    if (const unsigned long error = replace_with(path_, target_); error != 0) {
        throw OutputError(target_, "het vervangen mislukte: " + windows_io_reason(error));
    }
    committed_ = true;
}

}  // namespace fiche
