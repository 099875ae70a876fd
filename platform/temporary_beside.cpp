#include "platform/temporary_beside.h"

#include <cerrno>

#include "platform/file_access.h"
#include "platform/fresh_file.h"
#include "platform/io_reason.h"
#include "platform/new_file_mode.h"
#include "platform/output_error.h"

// What TemporaryBeside does the same on every system; commit() and the mode
// an output gets are each system's own.

namespace fiche {

TemporaryBeside::TemporaryBeside(const std::filesystem::path& target)
    : target_(target), mode_(output_mode_for(target)) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int fd = create_fresh_file(folder, pending_, path_);
    if (fd < 0) throw OutputError(target_, "het tijdelijk bestand aanmaken mislukte: " + io_reason(errno));
    close_descriptor(fd);
}

TemporaryBeside::~TemporaryBeside() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

}  // namespace fiche
