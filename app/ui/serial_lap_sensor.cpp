/*
 * Reads a serial port on a worker thread and reports the passes found in its lines, with the state
 * of the port as text. SerialLapSensor stays on its creator's thread and, once the worker runs,
 * talks to SerialLineReader by signals that Qt queues between the two: portChosen goes in, passed
 * and statusChanged come back. In the reader, use() picks a port, tryOpen() is repeated by a timer
 * until it opens, and an error on the open port leads through lose() back to the timer.
 */
#include "app/ui/serial_lap_sensor.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>

#include "app/lap_sensor_settings.h"
#include "common/thread_handover.h"

namespace zentavo {
namespace {

constexpr int kRetryMillis = 500;
// What Qt keeps of the line between two reads; beyond it the port waits for us.
constexpr qint64 kReadBufferBytes = qint64{64} * 1024;
constexpr std::size_t kReadPieceBytes = 4096;
constexpr Micros kMicrosPerMilli = 1000;

// |pattern| with its "%1" and "%2" filled in at once, so that a port name holding "%2" stays.
QString filledIn(const QString& pattern, const QStringList& parts) {
    // With the pattern "no sensor at %1: %2" and a port called "a%2", two arg() calls in a row
    // would put the failure into the port's name. Parts beyond the second are ignored.
    switch (parts.size()) {
        case 0:
            return pattern;
        case 1:
            return pattern.arg(parts[0]);
        default:
            return pattern.arg(parts[0], parts[1]);
    }
}

}  // namespace

// The port and the timer are children of this object, so moveToThread() takes them along to the
// reader's thread.
SerialLineReader::SerialLineReader(const MonotonicClock& clock)
    : clock_(clock), port_(new QSerialPort(this)), retry_(new QTimer(this)) {
    port_->setReadBufferSize(kReadBufferBytes);
    retry_->setInterval(kRetryMillis);
    connect(retry_, &QTimer::timeout, this, &SerialLineReader::tryOpen);
    connect(port_, &QSerialPort::readyRead, this, &SerialLineReader::readLines);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialLineReader::onError);
}

void SerialLineReader::use(const QString& port, int speed, int bounceMillis) {
    // Set ahead of the early return, so a new bounce time applies without reopening the port. A
    // value of 20, unless it is below the least allowed, becomes 20000 microseconds.
    reader_.setBounce(std::max(bounceMillis, LapSensorSettings::kLeastSerialBounceMillis) *
                      kMicrosPerMilli);
    // An open port with the same name and speed is left undisturbed. If it is closed, the code
    // goes on and tries it at once instead of waiting for the timer.
    if (port == portName_ && speed == speed_ && (port_->isOpen() || port.isEmpty())) {
        return;
    }
    port_->close();
    reader_.forget();
    portName_ = port;
    speed_ = speed;
    // With both flags false, a failure on the newly chosen port is told as "no sensor", not as a
    // loss.
    everOpen_ = false;
    lost_ = false;
    lastFailure_.clear();
    retry_->stop();
    if (portName_.isEmpty()) {
        clearStatus();
        return;
    }
    tryOpen();
}

void SerialLineReader::tryOpen() {
    if (port_->isOpen() || portName_.isEmpty()) {
        retry_->stop();
        return;
    }
    port_->setPortName(portName_);
    port_->setBaudRate(speed_);
    if (!port_->open(QIODevice::ReadOnly)) {
        // Read before clearError(), which resets the text.
        const QString failure = port_->errorString();
        port_->clearError();
        // After a loss the "sensor lost" status stands until the port is back. Otherwise a failure
        // is told when its text changes: two equal failures and then a different one give two
        // messages.
        if (!lost_ && failure != lastFailure_) {
            // Said once, not at every retry.
            tell(QT_TR_NOOP("no sensor at %1: %2"), {portName_, failure}, QString());
        }
        lastFailure_ = failure;
        retry_->start();
        return;
    }
    retry_->stop();
    // Bytes that were waiting before this point are dropped; read later, they would be stamped as
    // if they had just come.
    port_->clear(QSerialPort::Input);
    lastFailure_.clear();
    if (lost_) {
        lost_ = false;
        tell(QT_TR_NOOP("sensor back"), {}, portName_);
    } else {
        tell(QT_TR_NOOP("sensor on %1"), {portName_}, QString());
    }
    everOpen_ = true;
}

// The moment is read before the bytes: a line is as old as the read that brought it.
void SerialLineReader::readLines() {
    const Micros arrivedAt = clock_.nowMicros();
    std::array<char, kReadPieceBytes> piece{};
    // With 10000 bytes waiting, the loop reads 4096, 4096 and 1808, all under the one moment. A
    // read that gives nothing or fails ends it, as bytesAvailable() might otherwise keep it
    // turning.
    while (port_->bytesAvailable() > 0) {
        const qint64 got = port_->read(piece.data(), static_cast<qint64>(piece.size()));
        if (got <= 0) {
            break;
        }
        for (const SensorPass& pass :
             reader_.feed({piece.data(), static_cast<std::size_t>(got)}, arrivedAt)) {
            emit passed(pass.at, pass.arrivedAt);
        }
    }
}

void SerialLineReader::onError(QSerialPort::SerialPortError error) {
    // Errors on a closed port, such as those of a failed open(), are left to tryOpen().
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !port_->isOpen()) {
        return;
    }
    lose(port_->errorString());
}

void SerialLineReader::lose(const QString& reason) {
    port_->close();
    port_->clearError();
    reader_.forget();
    // lost_ lets a loss be told once; tryOpen() clears it when the port opens again.
    if (everOpen_ && !lost_) {
        lost_ = true;
        tell(QT_TR_NOOP("sensor lost"), {}, QStringLiteral("%1: %2").arg(portName_, reason));
    }
    retry_->start();
}

// The pattern is both the English text and the key for tr(). A loss prints "sensor lost (port:
// reason)", while the signal carries the translated "sensor lost" without the detail.
void SerialLineReader::tell(const char* status, const QStringList& parts, const QString& detail) {
    const QString english = filledIn(QString::fromLatin1(status), parts);
    const QString line =
        detail.isEmpty() ? english : english + QStringLiteral(" (") + detail + QStringLiteral(")");
    std::fprintf(stderr, "zentavo: %s\n", qPrintable(line));
    emit statusChanged(filledIn(tr(status), parts));
}

void SerialLineReader::clearStatus() { emit statusChanged(QString()); }

// The reader gets no parent, because Qt does not move an object that has one to another thread. It
// is therefore deleted by hand when the thread finishes.
SerialLapSensor::SerialLapSensor(const MonotonicClock& clock, QObject* parent)
    : QObject(parent), reader_(new SerialLineReader(clock)) {
    thread_.setObjectName(QStringLiteral("serial lap sensor"));
    reader_->moveToThread(&thread_);
    // The reader and its connections go on its own thread as that ends, before wait() returns.
    connect(
        &thread_, &QThread::finished, reader_,
        [this] {
            // Pairs with the destructor's handOver(), as the handOver() below pairs with its
            // takeOver().
            takeOver(&thread_);
            delete reader_;
            handOver(&thread_);
        },
        Qt::DirectConnection);
    connect(reader_, &SerialLineReader::passed, this, &SerialLapSensor::passed);
    connect(this, &SerialLapSensor::portChosen, reader_, &SerialLineReader::use);
    // With this object as context the lambda runs on its thread, so status_ is not shared with the
    // reader.
    connect(reader_, &SerialLineReader::statusChanged, this, [this](const QString& text) {
        status_ = text;
        emit statusChanged(text);
    });
    thread_.start();
}

SerialLapSensor::~SerialLapSensor() {
    handOver(&thread_);
    // quit() ends the thread's event loop and wait() blocks until the reader is deleted; a QThread
    // must not be destroyed while it runs.
    thread_.quit();
    thread_.wait();
    takeOver(&thread_);
}

// Returns before the port is tried; the outcome comes later through statusChanged(), and status()
// holds the old text until then.
void SerialLapSensor::use(const QString& port, int speed, int bounceMillis) {
    emit portChosen(port, speed, bounceMillis);
}

}  // namespace zentavo
