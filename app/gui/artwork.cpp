#include "app/gui/artwork.h"

// The resources live in a static library: nothing would pull their object file
// into the program unless something names its initialiser. The macro has to
// stand outside any namespace.
static void register_artwork_resources() { Q_INIT_RESOURCE(resources); }

namespace fiche {
namespace {

void ensure_resources() {
    static const bool registered = [] {
        register_artwork_resources();
        return true;
    }();
    (void)registered;
}

}  // namespace

QImage start_logo() {
    ensure_resources();
    return QImage(QString::fromLatin1(logo_resource));
}

QIcon window_icon() {
    ensure_resources();
    return QIcon(QString::fromLatin1(icon_resource));
}

}  // namespace fiche
