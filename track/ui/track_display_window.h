#pragma once

#include <QWidget>
#include <array>

#include "track/track_display.h"

class QLabel;

namespace zentavo {

class TrackFigure;

// The track display: the race in large type for the driver stand. Its type grows with the
// window; F11 makes it full screen and Escape leaves full screen. A mouse press on it is
// forwarded as a press of the trigger button.
class TrackDisplayWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TrackDisplayWindow(QWidget* parent = nullptr);

    void showTexts(const TrackDisplayTexts& texts);
    void showFullScreenOrNot(bool fullScreen);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    enum Field { kLapNumber, kLastLap, kBest, kRaceClock, kRemaining, kFieldCount };

    void fitType();
    void fitValue(Field field, const QString& text);

    std::array<QLabel*, kFieldCount> captions_{};
    std::array<TrackFigure*, kFieldCount> values_{};
};

}  // namespace zentavo
