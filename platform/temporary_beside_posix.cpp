#include "platform/temporary_beside.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/io_reason.h"
#include "platform/output_error.h"

namespace fiche {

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
