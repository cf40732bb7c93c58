/*
 * Opens real windows on a simulated 683×384 screen and checks that their frames, borders included,
 * lie within the available area. The entry point describes the screen in a temporary file, sets
 * the platform and scale through the environment, creates the application, turns on the fitting
 * and only then runs the tests. Each test gets a fresh main window, reaches the other windows
 * through its menu actions or as its child, and compares frame geometry with the primary screen.
 */
#include "common/ui/window_fitting.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "settings/ui/config_dialog.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"

namespace {

// A laptop's 1366×768 screen with a 24-pixel panel, seen at a scale of 2: 683×372 free.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

QString describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

}  // namespace

class TestWindowFitting : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    // Declared last so that it is destroyed before the settings, clock and factory it is built
    // with.
    std::unique_ptr<zentavo::MainWindow> window_;

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Retries until the frame fits or Qt Test's timeout runs out. A failure returns only from this
    // helper, not from the calling test, so callers use it as their last step.
    static void verifyInside(const QWidget* window) {
        // The window system tells the frame's size a moment after the window is shown.
        QTRY_VERIFY2(area().contains(window->frameGeometry()),
                     qPrintable(window->objectName() + " at " + describe(window->frameGeometry()) +
                                " on " + describe(area())));
    }
    // The name must belong to an action below the menu bar, since the pointer found is used
    // directly. Pending events are handled before returning, so the caller can look at the opened
    // window.
    void trigger(const char* objectName) {
        window_->menuBar()->findChild<QAction*>(objectName)->trigger();
        QCoreApplication::processEvents();
    }

  private slots:
    void init() {
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window_->startUp();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void theScreenIsAsSmallAsALaptopsAtScaleTwo() {
        // Sizes are in logical pixels: 1366 / 2 = 683 and 768 / 2 = 384. If the scale or the
        // screen file were not picked up, the other tests would prove little.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(),
                 QSize(kScreenWidth / 2, kScreenHeight / 2));
    }

    void theMainWindowOpensOnTheScreen() { verifyInside(window_.get()); }

    void theTrackDisplayComesBackFromFullScreenWhole() {
        trigger("M_view_track");
        // The named widget may sit inside a larger window; full-screen state and frame belong to
        // the top-level one.
        auto* display = window_->findChild<QWidget*>("TrackDisplay")->window();
        QVERIFY(display->isFullScreen());
        QTest::keyClick(display, Qt::Key_Escape);
        QTRY_VERIFY(!display->isFullScreen());
        QCoreApplication::processEvents();
        verifyInside(display);
    }

    void theLapChartOpensOnTheScreen() {
        trigger("M_view_chart");
        auto* chart = window_->findChild<QWidget*>("LapChartView")->window();
        QVERIFY(chart->isVisible());
        verifyInside(chart);
    }

    void theConfigurationDialogOpensCentredOverTheMainWindow() {
        zentavo::ConfigDialog dialog(settings_, window_.get());
        dialog.show();
        QCoreApplication::processEvents();
        const QRect dialogPlace = dialog.frameGeometry();
        QVERIFY2(area().contains(dialogPlace), qPrintable(describe(dialogPlace)));
        const QPoint offCentre = dialogPlace.center() - window_->frameGeometry().center();
        // Centred where the screen leaves room; pushed inside it where it does not.
        if (area().contains(dialogPlace.translated(offCentre))) {
            // Integer centres round, so a pixel or so on each axis is tolerated.
            QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(describe(dialogPlace)));
        }
    }
};

int main(int argc, char** argv) {
    // The offscreen platform with one small screen, scaled as a HiDPI desktop scales it.
    const QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    // Closing flushes the text to disk before the platform plugin reads it.
    file.close();
    // Both variables must be set before the QApplication is constructed, which is when Qt reads
    // them.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    zentavo::fitWindowsIntoTheirScreens();
    TestWindowFitting test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fitting_test.moc"
