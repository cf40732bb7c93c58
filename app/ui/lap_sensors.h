#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>

#include "app/lap_input.h"
#include "app/lap_sensor_settings.h"

class QWidget;

namespace zentavo {

class LapSensorDialog;
class LapTimer;
class PassCatcher;
class SerialLapSensor;

// The lap sensors of the main window: the right button on every window, the lap key, the
// serial sensor, and Set > "Lap sensor…" with its settings in the second settings file.
class LapSensors final : public QObject {
    Q_OBJECT

  public:
    // |clock| is read on the serial sensor's thread too.
    LapSensors(LapTimer& timer, const MonotonicClock& clock, QWidget* window);

    // Once the main window is up: reads the settings beside |settingsFile| and starts catching.
    void arm(const std::filesystem::path& settingsFile);

    void showDialog();
    // The big button: its right-button presses go to the lap inputs without Qt's delivery.
    void setTrigger(QWidget* trigger);

    const LapInputs& inputs() const { return inputs_; }
    const LapSensorSettings& settings() const { return settings_; }

  signals:
    void passTaken();

  private:
    void apply();
    void onPass();
    void onSerialPass(qint64 at, qint64 arrivedAt);
    QString lastPassText() const;

    const MonotonicClock& clock_;
    QWidget* window_;
    LapInputs inputs_;
    PassCatcher* catcher_;
    SerialLapSensor* serial_;
    LapSensorSettings settings_;
    std::filesystem::path file_;
    QPointer<LapSensorDialog> dialog_;
};

}  // namespace zentavo
