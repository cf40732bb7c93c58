/*
 * Applies the contrast rules of common/colour_contrast.h to Qt's colours and palettes by
 * converting to Rgb and back.
 */
#include "common/ui/theme_colours.h"

#include <QApplication>
#include <QWidget>

#include "common/colour_contrast.h"

namespace zentavo {
namespace {

// Alpha is dropped here, so a themed colour comes back opaque.
Rgb rgbOf(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

}  // namespace

QColor themedColour(const QColor& designed, const QColor& background) {
    const Rgb themed = themedTextColour(rgbOf(designed), rgbOf(background));
    return {themed.red, themed.green, themed.blue};
}

void setThemedTextColour(QWidget& widget, QPalette::ColorRole textRole,
                         QPalette::ColorRole backgroundRole, const QColor& designed) {
    // The result is computed from the designed colour, not from the one now set, so repeated calls
    // do not drift.
    QPalette palette = widget.palette();
    palette.setColor(textRole, themedColour(designed, palette.color(backgroundRole)));
    widget.setPalette(palette);
}

bool darkThemeInUse() {
    return isDarkBackground(rgbOf(QApplication::palette().color(QPalette::Window)));
}

}  // namespace zentavo
