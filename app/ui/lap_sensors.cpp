/*
 * Brings lap passes from the catcher and the serial sensor together and keeps both set up from one
 * group of settings. arm() loads the settings, hands them out through apply() and only then starts
 * the catcher. Passes of either kind end in onPass(), which refreshes the live line of the dialog
 * and emits passTaken. showDialog() edits the same settings, applies them again and saves them.
 */
#include "app/ui/lap_sensors.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTime>
#include <QWidget>

#include "app/lap_timer.h"
#include "app/ui/lap_sensor_dialog.h"
#include "app/ui/pass_catcher.h"
#include "app/ui/serial_lap_sensor.h"
#include "common/ui/file_failure_warning.h"

namespace zentavo {
namespace {

constexpr Micros kMicrosPerMilli = 1000;

// Text that is empty or names no known key gives no lap key; of a longer sequence only the first
// key counts.
std::optional<QKeyCombination> lapKeyOf(const LapSensorSettings& settings) {
    const QKeySequence keys = QKeySequence::fromString(QString::fromStdString(settings.lapKey),
                                                       QKeySequence::PortableText);
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    return keys[0];
}

// The keys the program already answers: the shortcuts of its menus and windows, and Escape, which
// closes every dialog.
QList<QKeySequence> programShortcuts() {
    // Gathered anew for each dialog, so shortcuts added since the last one are included. A child
    // window's shortcuts can be listed twice, which does no harm as the list is only searched for
    // a match.
    QList<QKeySequence> shortcuts{QKeySequence(Qt::Key_Escape)};
    for (const QWidget* each : QApplication::topLevelWidgets()) {
        for (const QAction* action : each->findChildren<QAction*>()) {
            shortcuts.append(action->shortcuts());
        }
        for (const QShortcut* shortcut : each->findChildren<QShortcut*>()) {
            shortcuts.append(shortcut->key());
        }
    }
    return shortcuts;
}

// The way the pass came, as the live line names it.
QString passSourceText(PassSource source) {
    switch (source) {
        case PassSource::Mouse:
            return LapSensors::tr("mouse");
        case PassSource::Key:
            return LapSensors::tr("key");
        case PassSource::Serial:
            return LapSensors::tr("serial");
    }
    // Reached by a source without a case above, which is shown by its plain, untranslated name.
    return QString::fromLatin1(passSourceName(source));
}

}  // namespace

LapSensors::LapSensors(LapTimer& timer, const MonotonicClock& clock, QWidget* window)
    : QObject(window),
      clock_(clock),
      window_(window),
      inputs_(timer, clock),
      catcher_(new PassCatcher(inputs_, this)),
      serial_(new SerialLapSensor(clock, this)) {
    connect(catcher_, &PassCatcher::passTaken, this, &LapSensors::onPass);
    connect(serial_, &SerialLapSensor::passed, this, &LapSensors::onSerialPass);
}

void LapSensors::setTrigger(QWidget* trigger) { catcher_->setTrigger(trigger); }

void LapSensors::arm(const std::filesystem::path& settingsFile) {
    file_ = extraSettingsFileBeside(settingsFile);
    settings_ = readLapSensorSettings(ExtraSettings::load(file_));
    apply();
    catcher_->arm();
}

void LapSensors::apply() {
    // The inputs take microseconds and the serial sensor milliseconds: 25 ms goes to the first as
    // 25000 and to the second as 25.
    inputs_.setBounce(settings_.bounceMillis * kMicrosPerMilli);
    catcher_->setLapKey(lapKeyOf(settings_));
    serial_->use(QString::fromStdString(settings_.port), settings_.speed, settings_.bounceMillis);
}

void LapSensors::onPass() {
    if (dialog_) {
        dialog_->showLastPass(lastPassText());
    }
    emit passTaken();
}

void LapSensors::onSerialPass(qint64 at, qint64 arrivedAt) {
    // Recorded before onPass(), which reads the last pass back from the inputs for the live line.
    inputs_.timedPass(PassSource::Serial, at, arrivedAt);
    onPass();
}

// The pass's time of day, to the hundredth.
QString LapSensors::lastPassText() const {
    const auto& pass = inputs_.lastPass();
    if (!pass) {
        return tr("last pass: none");
    }
    // The monotonic clock has no time of day, so the pass's age is taken off the present time: at
    // 12:00:01.000, a pass 250 ms old gives 12:00:00.750, and dropping the last digit leaves
    // 12:00:00.75.
    const auto agoMillis = static_cast<int>((clock_.nowMicros() - pass->at) / kMicrosPerMilli);
    const QString time = QTime::currentTime()
                             .addMSecs(-agoMillis)
                             .toString(QStringLiteral("HH:mm:ss.zzz"))
                             .chopped(1);
    return tr("last pass: %1, %2, handled after %3 ms")
        .arg(passSourceText(pass->source), time,
             QString::number(LapInputs::handlingDelayMillis(*pass)));
}

void LapSensors::showDialog() {
    LapSensorDialog dialog(settings_, programShortcuts(), window_);
    dialog_ = &dialog;
    dialog.showStatus(serial_->status());
    dialog.showLastPass(lastPassText());
    // The signal tells later changes only, so the present status is set by hand above.
    connect(serial_, &SerialLapSensor::statusChanged, &dialog, &LapSensorDialog::showStatus);
    // exec() runs its own event loop, so passes and status changes still arrive while the dialog
    // is open. Cancel leaves settings and file alone.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const LapSensorSettings chosen = dialog.settings();
    settings_ = chosen;
    // Applied before saving, so the choice holds for this run even when the file cannot be
    // written.
    apply();
    const auto failure = updateExtraSettings(
        file_, [&chosen](ExtraSettings& extra) { writeLapSensorSettings(chosen, extra); });
    if (failure) {
        QMessageBox::warning(
            window_, QStringLiteral("Zentavo"),
            tr("The lap sensor settings could not be saved in %1: "
               "%2\nThey are in force until Zentavo ends.")
                .arg(QFile::decodeName(file_.string().c_str()), fileFailureReasonText(*failure)));
    }
}

}  // namespace zentavo
