#pragma once

#include <QImage>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace zentavo::testing {

// |widget| painted afresh, as 32-bit RGB.
inline QImage picture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the screen shows under |widget|: the backing store's pixels as the paints left them (a
// grab() would paint the widget afresh), as 32-bit RGB.
inline QImage shownPixels(QWidget& widget) {
    QWidget* window = widget.window();
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    return whole
        .copy(QRectF(QPointF(area.topLeft()) * window->devicePixelRatioF(),
                     QSizeF(area.size()) * window->devicePixelRatioF())
                  .toAlignedRect())
        .convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ by more than |tolerance| levels of 255 in a colour
// channel, for a failure message; empty when they are alike.
inline QString pixelDifference(const QImage& a, const QImage& b, int tolerance = 0) {
    if (a.size() != b.size()) {
        return QStringLiteral("sizes differ");
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const bool alike = tolerance == 0 ? p == q
                                              : std::abs(qRed(p) - qRed(q)) <= tolerance &&
                                                    std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
                                                    std::abs(qBlue(p) - qBlue(q)) <= tolerance;
            if (!alike) {
                return QStringLiteral("at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16)
                    .arg(q, 8, 16);
            }
        }
    }
    return {};
}

}  // namespace zentavo::testing
