#pragma once
// The logo and the window icon, compiled into the program as Qt resources
// (drawn by assets/make_artwork.sh).

#include <QIcon>
#include <QImage>

namespace fiche {

inline constexpr const char* logo_resource = ":/fiche/logo.gif";
inline constexpr const char* icon_resource = ":/fiche/icon.ico";

// The 258 x 106 logo; a null image when Qt has no GIF reader (qgif plugin).
QImage start_logo();

// Every image of the ICO file (64, 32, 24 and 16 pixels).
QIcon window_icon();

}  // namespace fiche
