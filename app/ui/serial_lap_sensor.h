#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QThread>

#include "app/lap_sensor_line.h"
#include "common/monotonic_clock.h"

class QTimer;

namespace zentavo {

// Reads the serial lap sensor on a thread of its own, so that each line is stamped the moment
// it is read, however busy the window is, and a flood never reaches the window. Opens the port
// again and again while it is missing, gone or no serial device at all.
class SerialLineReader final : public QObject {
    Q_OBJECT

  public:
    // |clock| is read on the reader's thread.
    explicit SerialLineReader(const MonotonicClock& clock);

  public slots:
    // An empty |port| reads nothing.
    void use(const QString& port, int speed, int bounceMillis);

  signals:
    void passed(qint64 at, qint64 arrivedAt);
    void statusChanged(const QString& text);

  private:
    void tryOpen();
    void readLines();
    void onError(QSerialPort::SerialPortError error);
    void lose(const QString& reason);
    // Says |status| (a pattern with "%1", "%2" for |parts|) on the error stream in English,
    // with |detail| after it, and to the dialog in the program's language.
    void tell(const char* status, const QStringList& parts, const QString& detail);
    void clearStatus();

    const MonotonicClock& clock_;
    SerialPassReader reader_;
    QSerialPort* port_;
    QTimer* retry_;
    QString portName_;
    int speed_ = 0;
    bool everOpen_ = false;
    bool lost_ = false;
    QString lastFailure_;
};

// The reader's thread, started and ended with the window.
class SerialLapSensor final : public QObject {
    Q_OBJECT

  public:
    SerialLapSensor(const MonotonicClock& clock, QObject* parent = nullptr);
    ~SerialLapSensor() override;
    SerialLapSensor(const SerialLapSensor&) = delete;
    SerialLapSensor& operator=(const SerialLapSensor&) = delete;

    void use(const QString& port, int speed, int bounceMillis);
    const QString& status() const { return status_; }

  signals:
    void passed(qint64 at, qint64 arrivedAt);
    void statusChanged(const QString& text);
    // Carries use() to the reader's thread.
    void portChosen(const QString& port, int speed, int bounceMillis);

  private:
    QThread thread_;
    SerialLineReader* reader_;
    QString status_;
};

}  // namespace zentavo
