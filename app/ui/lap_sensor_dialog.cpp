/*
 * Builds the form for the lap sensor's settings and turns its fields back into settings. The
 * constructor fills the fields once; settings() reads them afresh at each call, so the caller's
 * own settings stay as they were until it takes the result. Between the two, accept() lets OK
 * close the dialog only when the key is not among the taken ones. The two show slots change labels
 * only and may be called while the dialog is open.
 */
#include "app/ui/lap_sensor_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/ui/pass_catcher.h"
#include "common/ui/object_name.h"

namespace zentavo {
namespace {

// Suggestions, not limits: the box is editable, so 250000 can be typed too.
constexpr int kSpeeds[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QComboBox* portBox(const QString& chosen, QWidget* parent) {
    auto* box = named(new QComboBox(parent), "sensorPort");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QString());
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        box->addItem(port.systemLocation());
    }
    // In an editable box this sets the text whether or not the list has it, so a saved port that
    // is unplugged now stays shown and is kept on OK.
    box->setCurrentText(chosen);
    box->setToolTip(
        LapSensorDialog::tr("A present serial device, or the path of one; empty for none"));
    return box;
}

QComboBox* speedBox(int chosen, QWidget* parent) {
    auto* box = named(new QComboBox(parent), "sensorSpeed");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const int speed : kSpeeds) {
        box->addItem(QString::number(speed));
    }
    // The validator lets an unfinished number such as 9 stand in the field, so settings() tests
    // the lower bound again.
    box->setValidator(new QIntValidator(50, 4'000'000, box));
    box->setCurrentText(QString::number(chosen));
    return box;
}

}  // namespace

LapSensorDialog::LapSensorDialog(const LapSensorSettings& settings, QList<QKeySequence> takenKeys,
                                 QWidget* parent)
    : QDialog(parent),
      takenKeys_(std::move(takenKeys)),
      key_(named(new QKeySequenceEdit(this), "sensorKey")),
      port_(portBox(fromUtf8(settings.port), this)),
      speed_(speedBox(settings.speed, this)),
      bounce_(named(new QSpinBox(this), "sensorBounce")),
      status_(named(new QLabel(this), "sensorStatus")),
      lastPass_(named(new QLabel(tr("last pass: none"), this), "sensorLastPass")) {
    setObjectName(QStringLiteral("LapSensorDialog"));
    setWindowTitle(tr("Zentavo Lap sensor"));
    key_->setKeySequence(
        QKeySequence::fromString(fromUtf8(settings.lapKey), QKeySequence::PortableText));
    key_->setProperty(PassCatcher::kTakesLapKey, true);
    // Connected after the saved key is set, so loading it does not call keepOneKey().
    connect(key_, &QKeySequenceEdit::keySequenceChanged, this, &LapSensorDialog::keepOneKey);
    auto* noKey = named(new QPushButton(tr("No key"), this), "sensorNoKey");
    connect(noKey, &QPushButton::clicked, key_, &QKeySequenceEdit::clear);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(key_, 1);
    keyRow->addWidget(noKey);

    // The range comes before the value: a new spin box ends at 99 and would cut a larger value
    // down to that.
    bounce_->setRange(LapSensorSettings::kLeastBounceMillis, LapSensorSettings::kMostBounceMillis);
    bounce_->setSuffix(QStringLiteral(" ms"));
    bounce_->setValue(settings.bounceMillis);

    auto* form = new QFormLayout;
    form->addRow(tr("Lap key"), keyRow);
    form->addRow(tr("Serial port"), port_);
    form->addRow(tr("Speed"), speed_);
    form->addRow(tr("Bounce time"), bounce_);
    form->addRow(tr("Serial sensor"), status_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LapSensorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LapSensorDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lastPass_);
    layout->addWidget(buttons);
}

// One key, not a chord of several.
void LapSensorDialog::keepOneKey() {
    // Setting the shortened sequence signals a change and calls this method once more; that call
    // finds one key and ends. Ctrl+K, Ctrl+L becomes Ctrl+K.
    const QKeySequence keys = key_->keySequence();
    if (keys.count() > 1) {
        key_->setKeySequence(QKeySequence(keys[0]));
    }
}

LapSensorSettings LapSensorDialog::settings() const {
    LapSensorSettings settings;
    const QKeySequence keys = key_->keySequence();
    // Portable text does not vary with the language and is what the constructor parses back.
    settings.lapKey =
        keys.isEmpty() ? std::string()
                       : QKeySequence(keys[0]).toString(QKeySequence::PortableText).toStdString();
    // A typed path is one line; its ends are no part of it.
    settings.port = port_->currentText().trimmed().toStdString();
    bool isNumber = false;
    const int speed = speed_->currentText().toInt(&isNumber);
    // An empty or unfinished field gives the default: 9 is below 50 and is replaced, 9600 is kept.
    settings.speed = isNumber && speed >= 50 ? speed : LapSensorSettings::kDefaultSpeed;
    settings.bounceMillis = bounce_->value();
    return settings;
}

// Tests the same first key that settings() would store; an empty field passes at once.
void LapSensorDialog::accept() {
    const QKeySequence keys = key_->keySequence();
    if (!keys.isEmpty()) {
        const QKeySequence key(keys[0]);
        for (const QKeySequence& taken : takenKeys_) {
            if (taken == key) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1 is a shortcut of Zentavo and cannot be the lap key. "
                                        "Choose another key, or none.")
                                         .arg(key.toString(QKeySequence::NativeText)));
                // Without the base accept() the dialog stays open with its fields untouched, so
                // another key can be tried.
                return;
            }
        }
    }
    QDialog::accept();
}

void LapSensorDialog::showStatus(const QString& text) { status_->setText(text); }

void LapSensorDialog::showLastPass(const QString& text) { lastPass_->setText(text); }

}  // namespace zentavo
