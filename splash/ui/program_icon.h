#pragma once

#include <QIcon>
#include <QPixmap>

namespace zentavo {

// The program's icon, a stopwatch of 32 x 32 pixels in the 16 VGA colours.
QPixmap programIconPixmap();

// The same icon, for the window icon of every window.
QIcon programIcon();

}  // namespace zentavo
