/*
 * Builds a pixmap, and an icon from it, out of compiled-in XPM data.
 */
#include "splash/program_icon.h"

#include "splash/zentavo_icon.xpm"

namespace zentavo {

QPixmap zentavoIconPixmap() { return QPixmap(zentavo_icon_xpm); }

QIcon zentavoIcon() { return QIcon(zentavoIconPixmap()); }

}  // namespace zentavo
