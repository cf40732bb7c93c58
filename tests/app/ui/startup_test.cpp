// The start-up sequence of the main window: the opening screen, then the configuration dialog,
// then the window's own steps and the greeting, with the real windows answered as a user would.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/clock_display.h"
#include "app/ui/display_tick.h"
#include "app/ui/lap_list_box.h"
#include "app/ui/main_window.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/ui/config_dialog.h"
#include "splash/ui/opening_screen_dialog.h"
#include "support/control.h"
#include "support/recording_clip_slot.h"

using zentavo::MainWindow;
using zentavo::testing::control;
using zentavo::testing::RecordingClipSlotFactory;

namespace {

constexpr int kGreetingSlot = 26;  // after the 26 sequence slots

// The settings file the scripts write (the program's fall-back values), with its own voice
// folder and style.
void writeSettingsFile(const QString& folder, const std::string& waveDir, int voiceStyle) {
    zentavo::Settings settings;
    zentavo::loadSettingsWithoutFile(settings);
    settings.waveDir = waveDir;
    settings.voiceStyle = static_cast<zentavo::VoiceStyle>(voiceStyle);
    QVERIFY(!zentavo::saveSettings(settings, (folder + "/zentavo.conf").toStdString()));
}

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString previousFolder_;
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<MainWindow> window_;
    QStringList seen_;  // the modal windows in the order they were answered

    // Answers each modal window as it comes up: a key on the opening screen, |configAnswer| in
    // the configuration dialog. Stops once the dialog has been answered.
    void answerStartUpWindows(const std::function<void(zentavo::ConfigDialog*)>& configAnswer) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, configAnswer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* splash = qobject_cast<zentavo::OpeningScreenDialog*>(modal)) {
                seen_ << "opening screen" + QString(window_->isVisible() ? " (window shown)" : "");
                QTest::keyClick(splash, Qt::Key_A, Qt::NoModifier);
            } else if (auto* dialog = qobject_cast<zentavo::ConfigDialog*>(modal)) {
                seen_ << "configuration" + QString(window_->isVisible() ? " (window shown)" : "");
                configAnswer(dialog);
                poll->deleteLater();
            }
        });
        poll->start(10);
    }

    const std::vector<std::string>& greetingSlotLog() const {
        return slotFactory_.createdSlots.at(kGreetingSlot)->log;
    }

  private slots:
    void init() {
        QVERIFY(folder_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        QFile::remove("zentavo.conf");
        settings_ = {};
        seen_.clear();
        slotFactory_.createdSlots.clear();
        window_ = std::make_unique<MainWindow>(settings_, clock_, slotFactory_);
    }
    void cleanup() {
        window_.reset();
        QDir::setCurrent(previousFolder_);
    }

    void opensTheOpeningScreenThenTheDialogThenGreets() {
        const std::string voiceFolder = (folder_.path() + "/voices").toStdString();
        QVERIFY(QDir().mkpath(QString::fromStdString(voiceFolder)));
        writeSettingsFile(folder_.path(), voiceFolder, 1);
        answerStartUpWindows([](zentavo::ConfigDialog* dialog) {
            QTest::mouseClick(control<QPushButton>(*dialog, "Command2"), Qt::LeftButton);  // OK
        });
        window_->startUp();
        window_->show();

        QCOMPARE(seen_, QStringList({"opening screen", "configuration"}));
        QCOMPARE(settings_.waveDir, voiceFolder);
        const std::vector<std::string> greeting = {"open " + voiceFolder + "/090.wav", "play"};
        QCOMPARE(greetingSlotLog(), greeting);
        // The opening screen had a slot of its own, gone with it; the race has 26 sequence
        // slots, the single-clip slot and the calls' slot.
        QCOMPARE(slotFactory_.createdSlots.size(), std::size_t{29});
    }

    void leavesTheWindowReadyForAStartPress() {
        writeSettingsFile(folder_.path(), "", 2);
        answerStartUpWindows([](zentavo::ConfigDialog* dialog) { dialog->reject(); });
        window_->startUp();
        window_->show();

        QVERIFY(control<zentavo::LapListBox>(*window_, "List3")->isHidden());
        QVERIFY(control<zentavo::LapListBox>(*window_, "List1")->isVisible());
        QCOMPARE(control<zentavo::LapListBox>(*window_, "List1")->count(), 0);
        QCOMPARE(control<zentavo::ClockDisplay>(*window_, "Text1")->text(), QString());
        QCOMPARE(control<zentavo::ClockDisplay>(*window_, "Text2")->text(), QString());
        QCOMPARE(control<QLabel>(*window_, "Label1(0)")->text(), QString("Best"));
        QCOMPARE(control<QLabel>(*window_, "Label1(4)")->text(), QString("Average"));
        QVERIFY(window_->race().lapTimer().waiting());
        QCOMPARE(window_->race().lapTimer().lapCount(), 0);
        QVERIFY(control<zentavo::DisplayTick>(*window_, "Timer1")->isActive());
        QCOMPARE(control<zentavo::DisplayTick>(*window_, "Timer1")->interval(), 10);
    }

    void greetsInEveryStyleButSilent_data() {
        QTest::addColumn<int>("voiceStyle");
        QTest::addColumn<bool>("greets");
        QTest::newRow("Ornivar") << 0 << true;
        QTest::newRow("Yuvessa") << 1 << true;
        QTest::newRow("Simple") << 2 << true;
        QTest::newRow("Silent") << 3 << false;
        QTest::newRow("a style from a newer file") << 7 << true;
    }
    void greetsInEveryStyleButSilent() {
        QFETCH(int, voiceStyle);
        QFETCH(bool, greets);
        writeSettingsFile(folder_.path(), "/w", voiceStyle);
        // Cancel keeps what the dialog's load has read.
        answerStartUpWindows([](zentavo::ConfigDialog* dialog) { dialog->reject(); });
        window_->startUp();

        QCOMPARE(settings_.voiceStyle, zentavo::VoiceStyle(voiceStyle));
        QCOMPARE(!greetingSlotLog().empty(), greets);
    }

    // First start: no settings file and no folder chosen. The style falls back to Simple and
    // the greeting looks for the clip with no folder in front.
    void firstStartGreetsFromNoFolder() {
        answerStartUpWindows([](zentavo::ConfigDialog* dialog) { dialog->reject(); });
        window_->startUp();

        QCOMPARE(settings_.voiceStyle, zentavo::kSimple);
        const auto& log = greetingSlotLog();
        QVERIFY(std::find(log.begin(), log.end(), "open /090.wav") != log.end());
    }

    // The display tick runs on while the configuration dialog is open from the menu.
    void theClocksRunWhileTheDialogIsOpen() {
        writeSettingsFile(folder_.path(), "", 3);
        answerStartUpWindows([](zentavo::ConfigDialog* dialog) { dialog->reject(); });
        window_->startUp();
        window_->show();
        QTest::mouseClick(control<QPushButton>(*window_, "Command1"),
                          Qt::RightButton);  // the start press

        QString clockWhileOpen;
        QTimer::singleShot(0, this, [this, &clockWhileOpen] {
            clock_.advance(2'500'000);
            QTimer::singleShot(100, this, [this, &clockWhileOpen] {
                clockWhileOpen = control<zentavo::ClockDisplay>(*window_, "Text2")->text();
                if (auto* dialog =
                        qobject_cast<zentavo::ConfigDialog*>(QApplication::activeModalWidget())) {
                    dialog->reject();
                }
            });
        });
        control<QAction>(*window_, "M_set_conf")->trigger();
        QCOMPARE(clockWhileOpen, QString("2.5"));
    }
};

QTEST_MAIN(TestStartUp)
#include "startup_test.moc"
