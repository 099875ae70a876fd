/*
 * Maps an errno value to a short Dutch phrase. The phrases start in lower case and have no full
 * stop, because callers such as TemporaryBeside append them to a sentence of their own after a
 * colon.
 */
#include "platform/io_reason.h"

#include <cerrno>
#include <cstring>

namespace fiche {

std::string io_reason(int error_number) {
    switch (error_number) {
        case ENOSPC: return "de schijf is vol";
#ifdef EDQUOT
        // Not every system defines EDQUOT, so this case is compiled only where the macro exists.
        case EDQUOT: return "de schijfruimte die u toegekend is, is op";
#endif
        case EFBIG: return "het bestand wordt te groot voor deze schijf";
        case EACCES:
        case EPERM: return "u hebt geen schrijfrechten in die map of op dat bestand";
        case EROFS: return "de schijf of map is alleen-lezen";
        case ENAMETOOLONG: return "de naam is te lang";
        case EISDIR: return "er staat een map met die naam";
        case ENOENT: return "de map bestaat niet (meer)";
        case ENOTDIR: return "een deel van het pad is geen map";
        case EBUSY:
        case ETXTBSY: return "het bestand is in gebruik";
        case EIO: return "de schijf gaf een leesfout of schrijffout";
        case EMFILE:
        case ENFILE: return "er zijn te veel bestanden open";
        case EPIPE: return "het programma dat de uitvoer las, is gestopt";
        case ENOMEM: return "er is te weinig geheugen";
        // An unlisted code keeps the system's own text, so the message still tells which error it
        // was.
        default: return std::string("systeemfout (") + std::strerror(error_number) + ")";
    }
}

}  // namespace fiche
