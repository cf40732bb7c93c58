/*
 * Both forms come from one compiled-in XPM; QPixmap needs a running QGuiApplication.
 */
#include "splash/ui/program_icon.h"

#include "splash/ui/zentavo_icon.xpm"

namespace zentavo {

QPixmap programIconPixmap() { return QPixmap(zentavo_icon_xpm); }

QIcon programIcon() { return QIcon(programIconPixmap()); }

}  // namespace zentavo
