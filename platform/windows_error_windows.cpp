#include "platform/windows_error.h"

#include <windows.h>

namespace fiche {

std::string windows_io_reason(unsigned long error_code) {
    switch (error_code) {
        // A file another program holds open without sharing (Excel keeps
        // its workbooks so) refuses replacement with one of these three.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "het bestand is in gebruik door een ander programma";
        case ERROR_ACCESS_DENIED: return "het bestand is in gebruik door een ander programma, of u hebt geen schrijfrechten";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "de schijf is vol";
        case ERROR_WRITE_PROTECT: return "de schijf of map is alleen-lezen";
        case ERROR_FILENAME_EXCED_RANGE: return "de naam is te lang";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return "de map bestaat niet (meer)";
        case ERROR_DIRECTORY: return "er staat een map met die naam";
        default: return "systeemfout (Windows-foutcode " + std::to_string(error_code) + ")";
    }
}

}  // namespace fiche
