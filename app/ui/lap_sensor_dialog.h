#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>

#include "app/lap_sensor_settings.h"

class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QSpinBox;

namespace zentavo {

// Set > "Lap sensor…": the lap key, the serial port and its speed, the bounce time, the serial
// sensor's status and a live line of the last pass.
class LapSensorDialog final : public QDialog {
    Q_OBJECT

  public:
    // |takenKeys| are the program's shortcuts, which cannot be the lap key too.
    LapSensorDialog(const LapSensorSettings& settings, QList<QKeySequence> takenKeys,
                    QWidget* parent = nullptr);

    LapSensorSettings settings() const;

  public slots:
    void showStatus(const QString& text);
    void showLastPass(const QString& text);
    // Refuses a lap key that is a shortcut of the program, with a message.
    void accept() override;

  private:
    void keepOneKey();

    QList<QKeySequence> takenKeys_;
    QKeySequenceEdit* key_;
    QComboBox* port_;
    QComboBox* speed_;
    QSpinBox* bounce_;
    QLabel* status_;
    QLabel* lastPass_;
};

}  // namespace zentavo
