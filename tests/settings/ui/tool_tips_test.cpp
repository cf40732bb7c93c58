/*
 * Looks up widgets by object name in the configuration dialog and in the two view windows, and
 * fails when one is missing or has an empty tool tip. Each test builds its window from default
 * settings and passes it to one shared helper with the names to check. The view windows are
 * searched for only after the main window has been started and shown and both menu actions have
 * run.
 */
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "settings/ui/config_dialog.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"

using zentavo::testing::control;

// Every control a user sets or reads says, when hovered, what it does.
class TestToolTips : public QObject {
    Q_OBJECT

    static void verifyTips(const QWidget& window, const QStringList& names) {
        // A failed check returns from this helper alone: the names after it go unchecked, while
        // the calling test carries on with its next statement.
        for (const QString& name : names) {
            const auto* widget = window.findChild<QWidget*>(name);
            QVERIFY2(widget != nullptr, qPrintable(name));
            QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(name + " has no tool tip"));
        }
    }

  private slots:
    void theConfigurationDialogsControlsSayWhatTheyDo() {
        // Declared before the dialog, so that the folder is destroyed after it.
        const zentavo::testing::TemporaryFolder folder;
        zentavo::Settings settings;
        const zentavo::ConfigDialog dialog(settings, nullptr, folder.path() / "zentavo.conf");
        verifyTips(dialog, {"Drive1", "Dir1", "VoiceFolderCheck", "Check_fukan", "Check_syuukai",
                            "Text1", "Text2", "Text3", "Option1", "Option2", "Option3", "Option4",
                            "Text4", "Text5", "Command2", "Command3", "Command4"});
        // The check box's caption speaks of a lap time; what it switches is the lap number.
        QVERIFY(control<QWidget>(dialog, "Check_syuukai")->toolTip().contains("lap number"));
    }

    void theViewWindowsFiguresSayWhatTheyShow() {
        zentavo::Settings settings;
        zentavo::ManualMonotonicClock clock;
        zentavo::testing::RecordingClipSlotFactory slotFactory;
        zentavo::testing::QuietMainWindow window(settings, clock, slotFactory);
        window.startUp();
        window.show();
        // The actions are triggered directly, so no menu has to be open.
        window.menuBar()->findChild<QAction*>("M_view_track")->trigger();
        window.menuBar()->findChild<QAction*>("M_view_chart")->trigger();
        verifyTips(*window.findChild<QWidget*>("TrackDisplay"),
                   {"LapNumber", "LastLap", "Best", "RaceClock", "Remaining"});
        verifyTips(*window.findChild<QWidget*>("LapChart"), {"LapChartView"});
    }
};

QTEST_MAIN(TestToolTips)
#include "tool_tips_test.moc"
