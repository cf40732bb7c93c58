/*
 * Checks that passes from the mouse, a key and a serial board end up as the right laps in the main
 * window's list. Mouse and key tests send made-up events whose time stamps come from a manual
 * clock, so the expected laps are exact. The serial tests talk to a simulated board in real time
 * and therefore use the steady clock. Sensor settings are read from an extra file in a temporary
 * folder, which a test writes before it starts the window.
 */
#include "app/ui/lap_sensors.h"

#include <sys/stat.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/ui/lap_list_box.h"
#include "app/ui/lap_sensor_dialog.h"
#include "app/ui/serial_lap_sensor.h"
#include "common/monotonic_clock.h"
#include "report/ui/report_details_dialog.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "support/control.h"
#include "support/file_bytes.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/serial_board.h"
#include "support/temporary_folder.h"

using zentavo::Micros;
using zentavo::testing::answerModal;
using zentavo::testing::Board;
using zentavo::testing::control;

namespace {

// Clock times are in microseconds, while event stamps are in milliseconds; kMilli converts between
// the two.
constexpr Micros kSecond = 1'000'000;
constexpr Micros kMilli = 1'000;

QStringList lapTimes(const QWidget& window) {
    const auto* list = control<zentavo::LapListBox>(window, "List1");
    QStringList result;
    for (int row = 0; row < list->count(); ++row) {
        result << list->text(row);
    }
    return result;
}

// A press as the window system hands it over, stamped at |stampMillis| of the monotonic clock.
void sendPress(QWidget* widget, std::uint64_t stampMillis,
               Qt::MouseButton button = Qt::RightButton) {
    const QPointF at(5, 5);
    // Sent directly and handled before sendEvent returns, so a caller can check the laps at once.
    // The pressed button appears both as the cause and in the set of buttons held; the release
    // below has it as the cause alone.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    // The stamp must be set by hand, as an event built in code does not get the test clock's time.
    press.setTimestamp(stampMillis);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(stampMillis + 1);
    QApplication::sendEvent(widget, &release);
}

// A core button event as xcb hands it over: 32 bytes of the X protocol's layout.
std::array<unsigned char, 32> xButtonEvent(bool press, std::uint32_t stamp, std::uint32_t window,
                                           QPoint place) {
    std::array<unsigned char, 32> event{};
    // In the X protocol 4 is a button press and 5 a release; the next byte is the button, 3 being
    // the right one.
    event[0] = press ? 4 : 5;
    event[1] = 3;
    // The protocol holds coordinates as signed 16-bit numbers, so they are narrowed before their
    // bytes are copied.
    const auto x = static_cast<std::int16_t>(place.x());
    const auto y = static_cast<std::int16_t>(place.y());
    // The fields go to fixed offsets in the machine's own byte order: the time at 4, the window
    // the event is for at 12, x at 24 and y at 26.
    std::memcpy(&event[4], &stamp, sizeof stamp);
    std::memcpy(&event[12], &window, sizeof window);
    std::memcpy(&event[24], &x, sizeof x);
    std::memcpy(&event[26], &y, sizeof y);
    return event;
}

// Whether the program kept the event from Qt.
bool takenFromQt(std::array<unsigned char, 32> event) {
    qintptr result = 0;
    // This runs the installed native event filters and returns true if one of them took the event.
    // The event is not passed on to Qt afterwards, so a false result means only that it would have
    // been.
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t",
                                                                   event.data(), &result);
}

void sendKey(QWidget* widget, QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

// Hidden windows are skipped, so a title is found only while its window is on the screen; null
// otherwise.
QWidget* topLevelTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

class TestLapSensors : public QObject {
    Q_OBJECT

  private:
    // Must stay above the two paths, which are initialized from it in order of declaration.
    zentavo::testing::TemporaryFolder folder_;
    std::filesystem::path settingsFile_ = folder_.path() / "zentavo.conf";
    std::filesystem::path extraFile_ = folder_.path() / "zentavo-extra.conf";
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    // For the serial tests, where real waiting has to count as passing time.
    zentavo::SteadyMonotonicClock steadyClock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<zentavo::MainWindow> window_;

    // Call writeExtra() first where a test needs sensor settings. The choice of clock decides
    // whether time moves by hand or by itself.
    void startWindow(const zentavo::MonotonicClock& clock) {
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock, slotFactory_);
        window_->startUp();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void writeExtra(const std::string& text) const { std::ofstream(extraFile_) << text; }
    // Rounds down to whole milliseconds; the start at 40,000 s gives the stamp 40,000,000, which
    // also fits the 32 bits of an X event.
    std::uint64_t nowStamp() const {
        return static_cast<std::uint64_t>(clock_.nowMicros() / kMilli);
    }
    zentavo::LapSensors* sensors() const { return window_->findChild<zentavo::LapSensors*>(); }
    QString serialStatus() const {
        return sensors()->findChild<zentavo::SerialLapSensor*>()->status();
    }

  private slots:
    // Done once before any window exists, so that the tests work on a settings file in the
    // temporary folder.
    void initTestCase() { zentavo::useSettingsFile(settingsFile_); }
    void init() {
        settings_ = {};
        settings_.raceTime = 600;
        settings_.averageLimit = "100";
        clock_.set(40'000 * kSecond);
        // Clears what the test before may have written; a missing file is no error here.
        std::filesystem::remove(extraFile_);
    }
    void cleanup() { window_.reset(); }

    // Handled 0.4 s late, as behind a busy window, the lap is still the time between presses.
    void pressIsTimedByItsEvent() {
        startWindow(clock_);
        QWidget* trigger = control<QPushButton>(*window_, "Command1");
        sendPress(trigger, nowStamp());
        // With the first press at 0, this one is stamped at 3.1 s but sent once the clock stands
        // at 3.5 s. The lap must be 3.1 and the delay 400 ms.
        const std::uint64_t pressed = nowStamp() + 3'100;
        clock_.advance(3'500 * kMilli);
        sendPress(trigger, pressed);
        QCOMPARE(lapTimes(*window_), QStringList({"3.1"}));
        const auto& pass = sensors()->inputs().lastPass();
        QVERIFY(pass && pass->fromEvent);
        QCOMPARE(pass->handledAt - pass->at, 400 * kMilli);
    }

    // Beside the trigger, on the lists and on the track windows a right press is a pass; the
    // left button is not, and still selects in the lists.
    void rightPressOnAnyWindowIsAPass() {
        startWindow(clock_);
        auto* list = control<zentavo::LapListBox>(*window_, "List1");
        // The passes come at 0, 2, 4 and 5 s, which makes laps of 2, 2 and 1. The left press at 3
        // s must not split the second lap.
        sendPress(window_->centralWidget(), nowStamp());
        clock_.advance(2 * kSecond);
        sendPress(list->viewport(), nowStamp());
        clock_.advance(kSecond);
        sendPress(list->viewport(), nowStamp(), Qt::LeftButton);
        control<QAction>(*window_, "M_view_chart")->trigger();
        control<QAction>(*window_, "M_view_track")->trigger();
        for (const char* title : {"Zentavo Lap Chart", "Zentavo Track Display"}) {
            QWidget* trackWindow = topLevelTitled(QString::fromLatin1(title));
            QVERIFY2(trackWindow != nullptr, title);
            clock_.advance(kSecond);
            sendPress(trackWindow, nowStamp());
        }
        QCOMPARE(lapTimes(*window_), QStringList({"2", "2", "1"}));
    }

    // The X server's right press on the trigger, and its release wherever it comes, never reach
    // Qt: the press gives the trigger the focus as a click does. Elsewhere, on another window
    // and while a menu is open, Qt still gets them; each press is a pass all the same.
    void triggerPressIsTakenBeforeQt() {
        startWindow(clock_);
        auto* trigger = control<QPushButton>(*window_, "Command1");
        auto* list = control<zentavo::LapListBox>(*window_, "List1");
        list->setFocus();
        const auto window = static_cast<std::uint32_t>(window_->windowHandle()->winId());
        // The made-up events carry places relative to the main window, so both targets are mapped
        // into it.
        const QPoint onTrigger = trigger->mapTo(window_.get(), trigger->rect().center());
        const QPoint onList = list->mapTo(window_.get(), list->rect().center());
        const auto stamp = [this] { return static_cast<std::uint32_t>(nowStamp()); };

        // Passes fall at 0, 2, 3 and 4 s, giving laps of 2, 1 and 1, whether or not the press was
        // kept from Qt.
        QVERIFY(takenFromQt(xButtonEvent(true, stamp(), window, onTrigger)));
        QVERIFY(trigger->hasFocus());
        // What happens to a release depends on its press: this one is taken over the list because
        // its press was taken, and the later one over the trigger is not.
        QVERIFY(takenFromQt(xButtonEvent(false, stamp(), window, onList)));
        clock_.advance(2 * kSecond);
        QVERIFY(!takenFromQt(xButtonEvent(true, stamp(), window, onList)));
        QVERIFY(!takenFromQt(xButtonEvent(false, stamp(), window, onTrigger)));
        clock_.advance(kSecond);
        // An id other than the main window's, at the same place, so that the window and not just
        // the position has to match.
        QVERIFY(!takenFromQt(xButtonEvent(true, stamp(), window + 1, onTrigger)));
        QVERIFY(!takenFromQt(xButtonEvent(false, stamp(), window + 1, onTrigger)));
        {
            // In a block of its own so that the menu is gone before the laps are compared.
            QMenu menu(window_.get());
            menu.addAction(QStringLiteral("Open"));
            menu.popup(window_->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            clock_.advance(kSecond);
            QVERIFY(!takenFromQt(xButtonEvent(true, stamp(), window, onTrigger)));
            QVERIFY(!takenFromQt(xButtonEvent(false, stamp(), window, onTrigger)));
        }
        QCOMPARE(lapTimes(*window_), QStringList({"2", "1", "1"}));
    }

    // The lap key on the main window and on a modal dialog; its repeats and its release are not
    // passes, and no other key is.
    void lapKeyIsAPass() {
        writeExtra("sensor.key=B\n");
        startWindow(clock_);
        // Starts the timing. The next press at 2 s makes the first lap; the repeat, the release
        // and the other key at 3 s add nothing, so the press in the dialog at 4 s makes a second
        // lap of 2.
        sendKey(window_.get(), QEvent::KeyPress, Qt::Key_B);
        clock_.advance(2 * kSecond);
        sendKey(window_.get(), QEvent::KeyPress, Qt::Key_B);
        clock_.advance(kSecond);
        sendKey(window_.get(), QEvent::KeyPress, Qt::Key_B, true);
        sendKey(window_.get(), QEvent::KeyRelease, Qt::Key_B);
        sendKey(window_.get(), QEvent::KeyPress, Qt::Key_C);
        // Prepared before the action is triggered, because the trigger does not return while the
        // dialog is open. The file dialog follows the details dialog, so its answer is prepared
        // from inside this one.
        answerModal<zentavo::ReportDetailsDialog>([this](zentavo::ReportDetailsDialog* details) {
            clock_.advance(kSecond);
            sendKey(details, QEvent::KeyPress, Qt::Key_B);
            details->reject();
            answerModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        });
        control<QAction>(*window_, "M_save")->trigger();
        QCOMPARE(lapTimes(*window_), QStringList({"2", "2"}));
    }

    // The dialog refuses a shortcut as the lap key, and keeps the others' keys and the file's
    // permissions when it saves; zentavo.conf is not written.
    void dialogSavesTheSensorSettings() {
        // One entry that the sensor dialog must leave alone, and a bounce value that is no number,
        // for which the dialog shows 50.
        writeExtra("calls.best=1\nsensor.bounceMs=broken\n");
        std::filesystem::permissions(
            extraFile_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        startWindow(clock_);
        bool refused = false;
        answerModal<zentavo::LapSensorDialog>([&](zentavo::LapSensorDialog* dialog) {
            QCOMPARE(control<QSpinBox>(*dialog, "sensorBounce")->value(), 50);
            auto* key = control<QKeySequenceEdit>(*dialog, "sensorKey");
            key->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Q));
            // The message appears inside the accept() below, so its answer has to be ready first.
            answerModal<QMessageBox>([&](QMessageBox* message) {
                refused = message->text().contains(QStringLiteral("shortcut"));
                message->accept();
            });
            dialog->accept();
            // The refusal leaves the dialog open, so the same dialog can be corrected and accepted
            // again.
            QVERIFY(dialog->isVisible());
            key->setKeySequence(QKeySequence(Qt::Key_F5));
            // A port of blanks is saved as an empty one.
            control<QComboBox>(*dialog, "sensorPort")->setCurrentText(QStringLiteral("  "));
            control<QSpinBox>(*dialog, "sensorBounce")->setValue(80);
            dialog->accept();
        });
        control<QAction>(*window_, "M_set_sensor")->trigger();
        QVERIFY(refused);
        // The entry from elsewhere survives, the broken bounce is replaced, and the speed is
        // written although the test never touched it.
        QCOMPARE(zentavo::testing::readBytes(QString::fromStdString(extraFile_.string())),
                 QByteArray("calls.best=1\nsensor.bounceMs=80\nsensor.key=F5\nsensor.port=\n"
                            "sensor.speed=115200\n"));
        QCOMPARE(std::filesystem::status(extraFile_).permissions() & std::filesystem::perms::all,
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        QVERIFY(!std::filesystem::exists(settingsFile_));
        // The new key works at once in the window already open: its first press ends the waiting.
        sendKey(window_.get(), QEvent::KeyPress, Qt::Key_F5);
        QVERIFY(!window_->race().lapTimer().waiting());
    }

    // The board on a pseudo-terminal: both forms of the line, noise and a flood, unplugged and
    // plugged back.
    void serialBoardGivesPasses() {
        const auto link = folder_.path() / "board";
        Board board(link);
        writeExtra("sensor.port=" + link.string() + "\n");
        startWindow(steadyClock_);
        // Waits until the port is open, so that the first line is not sent before anyone reads it.
        QTRY_COMPARE(serialStatus(), QStringLiteral("sensor on ") + QString::fromStdString(link));

        // The first pass only starts the timing; its figure is the board's own time in
        // microseconds. The second line gives 1,250,000 - 1,000,000, a lap of 0.25 s.
        board.send("PASS 1000000\n");
        QTRY_VERIFY(!window_->race().lapTimer().waiting());
        QTest::qWait(300);
        // The board's times make the lap, not the line's arrival 0.3 s later.
        board.send("PASS 1250000\r\n");
        QTRY_COMPARE(lapTimes(*window_), QStringList({"0.25"}));
        QTest::qWait(100);
        // A line without a time is a pass as well; only the number of laps is checked, as its
        // length depends on real time.
        board.send("PASS\n");
        QTRY_COMPARE(lapTimes(*window_).size(), 2);

        // A fixed seed, so a failure can be repeated with the same bytes.
        std::mt19937 random(5);
        std::uniform_int_distribution<int> byte(0, 255);
        std::string noise(std::size_t{1024} * 1024, '\0');
        for (char& each : noise) {
            each = static_cast<char>(byte(random));
        }
        for (int megabyte = 0; megabyte < 10; ++megabyte) {
            board.send(noise);
        }
        // The newline ends whatever line the noise left open. What follows is one line of over a
        // million characters, and its ending in PASS must not make it a pass.
        board.send("\n" + std::string(std::size_t{1024} * 1024, 'P') + "PASS\n");
        QTest::qWait(200);
        QCOMPARE(lapTimes(*window_).size(), 2);

        board.unplug();
        QTRY_COMPARE(serialStatus(), QStringLiteral("sensor lost"));
        board.plugIn();
        // Given up to 5 s, as finding the board again may take longer than the usual retry time.
        QTRY_COMPARE_WITH_TIMEOUT(serialStatus(), QStringLiteral("sensor back"), 5000);
        // Far below the times sent before, as from a board that counts from the start again; it
        // must still be a pass.
        board.send("PASS 77\n");
        QTRY_COMPARE(lapTimes(*window_).size(), 3);
    }

    // A path that is no serial device is said once and changes nothing else.
    void aFileIsNoSensor() {
        const auto plain = folder_.path() / "plain.txt";
        // Lines that would start the race if the file were read like a board.
        std::ofstream(plain) << "PASS\nPASS\n";
        writeExtra("sensor.port=" + plain.string() + "\n");
        startWindow(steadyClock_);
        QTRY_VERIFY(serialStatus().startsWith(QStringLiteral("no sensor at ")));
        // Leaves time for a late read or another try before checking that the race still waits.
        QTest::qWait(1200);
        QVERIFY(window_->race().lapTimer().waiting());
    }
};

QTEST_MAIN(TestLapSensors)
#include "lap_sensors_test.moc"
