#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace zentavo {

// |designed| as it reads on |background|: itself on a light theme, the nearest readable colour of
// its hue on a dark one.
QColor themedColour(const QColor& designed, const QColor& background);

// Sets |widget|'s |textRole| to |designed| as it reads on the widget's own |backgroundRole|, so
// that the designed colours stay on a light theme and stay readable on a dark one.
void setThemedTextColour(QWidget& widget, QPalette::ColorRole textRole,
                         QPalette::ColorRole backgroundRole, const QColor& designed);

// Whether the application's palette is a dark theme's.
bool darkThemeInUse();

}  // namespace zentavo
