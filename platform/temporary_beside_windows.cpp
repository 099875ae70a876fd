/*
 * Completes TemporaryBeside by moving the finished file over the target; mode_ plays no part here.
 */
#include "platform/temporary_beside.h"

#include "platform/output_error.h"
#include "platform/replace_file_windows.h"
#include "platform/windows_error.h"

namespace fiche {

void TemporaryBeside::commit() {
    if (const unsigned long error = replace_with(path_, target_); error != 0) {
        throw OutputError(target_, "het vervangen mislukte: " + windows_io_reason(error));
    }
    // Until this is set, the destructor removes the temporary file.
    committed_ = true;
}

}  // namespace fiche
