#pragma once

class QRect;
class QWidget;

namespace zentavo {

// From now on every window of the program opens inside the area of its screen that panels
// leave free, whatever the scale, and a dialog opens centred over the window it belongs to. A
// window that leaves full screen is fitted again.
void fitWindowsIntoTheirScreens();

// Fits |window| into the free area of its screen now (for a window that is placed before it is
// shown, such as one that opens full screen and must come back from it whole).
void fitIntoItsScreen(QWidget& window);

// The free area of the screen |window| opens on.
QRect availableAreaFor(const QWidget& window);

}  // namespace zentavo
